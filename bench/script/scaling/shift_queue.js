// A queue of n items drained with shift().
var n = arguments[0] - 0, q = [];
for (var i = 0; i < n; i++) q.push(i);
while (q.length > 0) q.shift();
