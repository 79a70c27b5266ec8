function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
var r = fib(30);
print(r);
