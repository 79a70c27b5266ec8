var s = "";
for (var i = 0; i < 200000; i++) { s += "piece" + (i % 10); }
print(s.length);
