function counter(start) { var n = start; return function (k) { return n + k; }; }
var total = 0;
for (var i = 0; i < 300000; i++) { var c = counter(i); total += c(1); }
print(total);
