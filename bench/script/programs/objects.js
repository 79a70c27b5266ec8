var list = [];
for (var i = 0; i < 200000; i++) { list.push({a: i, b: i * 2, c: "x"}); }
var total = 0;
for (var j = 0; j < list.length; j++) { var o = list[j]; total += o.a + o.b; }
print(total);
