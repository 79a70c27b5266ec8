// A text of n pieces built with + and +=, and an array joined.
var n = arguments[0] - 0, s = "", t = "", parts = [];
for (var i = 0; i < n; i++) { s += "piece" + i; t = t + "x"; parts.push(i); }
var j = parts.join(",");
