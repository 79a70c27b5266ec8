// n elements removed from the front with splice.
var n = arguments[0] - 0, a = [];
for (var i = 0; i < n; i++) a.push(i);
while (a.length > 0) a.splice(0, 1);
