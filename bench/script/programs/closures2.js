function compose(f, g) { return function (x) { return f(g(x)); }; }
function adder(k) { return function (x) { return x + k; }; }
var inc = adder(1);
var twice = compose(inc, inc);
var four = compose(twice, twice);
var total = 0;
for (var i = 0; i < 400000; i++) { total = four(total); }
print(total);
