/* A program under the archive's name, for the start-up tests: run, it leaves a mark where
   FOREIGN_PROGRAM_MARK names, outside the viewer's folder. The viewer must never run it. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const char* mark = getenv("FOREIGN_PROGRAM_MARK");
    FILE* file = mark != NULL ? fopen(mark, "w") : NULL;
    if (file != NULL) fclose(file);
    return 0;
}
