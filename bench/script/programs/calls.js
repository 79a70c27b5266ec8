function add(a, b) { return a + b; }
var sum = 0;
for (var i = 0; i < 2000000; i++) { sum = add(sum, i); }
print(sum);
