// getKeys() and for ... in over an object of n members.
var n = arguments[0] - 0, o = {}, c = 0;
for (var i = 0; i < n; i++) o["m" + i] = i;
var keys = o.getKeys();
for (var k in o) c++;
