var sum = 0;
for (var i = 0; i < 5000000; i++) { sum += i; }
print(sum);
