var parts = [];
for (var i = 0; i < 200000; i++) { parts.push("w" + (i % 100)); }
var joined = parts.join(",");
var back = joined.split(",");
print(back.length, back.join("").length);
