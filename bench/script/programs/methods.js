function Point(x, y) { this.x = x; this.y = y; }
function norm1(p) { return p.x + p.y; }
var p = new Point(3, 4);
var acc = { total: 0, add: function (v) { this.total = this.total + v; return this.total; } };
for (var i = 0; i < 1000000; i++) { acc.add(norm1(p)); }
print(acc.total);
