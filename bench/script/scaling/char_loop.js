// Every character of an n-character text read with charAt and length.
var n = arguments[0] - 0, s = "";
for (var i = 0; i < n; i++) s += "a";
var c = 0;
for (var i = 0; i < s.length; i++) if (s.charAt(i) == "a") c++;
