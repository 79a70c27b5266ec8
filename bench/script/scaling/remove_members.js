// n members added, then removed one by one.
var n = arguments[0] - 0, o = {};
for (var i = 0; i < n; i++) o["m" + i] = i;
for (var i = 0; i < n; i++) o.removeKey("m" + i);
