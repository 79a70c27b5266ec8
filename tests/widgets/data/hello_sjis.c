/* 日本語の C ソース */
#include <stdio.h>

int main(void) {
    const char *msg = "こんにちは、世界";
    int count = 0x1F;  // 十六進数
    for (int i = 0; i < count; ++i) {
        printf("%s %d\n", msg, i);
    }
    return 0;
}
