var a = [];
var seed = 12345;
for (var i = 0; i < 200000; i++) { seed = (seed * 69069 + 1) & 2147483647; a.push(seed % 1000000); }
a.sort(function (x, y) { return x - y; });
print(a[0], a[a.length - 1]);
