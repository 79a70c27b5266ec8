// Every character of an n-character Japanese text (double-byte characters
// mixed with single-byte ones) read with charAt and length.
var n = arguments[0] - 0, s = "";
for (var i = 0; i < n; i += 2) s += "日a";
var c = 0;
for (var i = 0; i < s.length; i++) if (s.charAt(i) == "日") c++;
