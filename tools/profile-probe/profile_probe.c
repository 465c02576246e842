/* Asks the Windows profile-file reader (Wine's, when run under wine64) what
 * GetPrivateProfileIntA returns for each key of one section of one file, with
 * the default -1 the plug-in uses. It is the reference our own settings reader
 * on Linux is compared against.
 *
 *   profile_probe.exe [--string] FILE SECTION KEY...
 *
 * Prints one line "KEY=VALUE" per key, VALUE as a signed 32-bit decimal (the
 * plug-in keeps the result in an int). With --string it also prints, after a
 * tab, what GetPrivateProfileStringA returns for the key (default "<none>"),
 * with bytes outside printable ASCII written as \xHH; that shows the text the
 * integer was parsed from.
 *
 * FILE is passed to the reader as given: pass ".\\name.ini" to read it from
 * the working directory the way the plug-in does. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static void PrintEscaped(const char* text, DWORD length) {
    for (DWORD i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7f && c != '\\')
            putchar(c);
        else
            printf("\\x%02x", c);
    }
}

int main(int argc, char** argv) {
    int first = 1;
    int withString = 0;
    if (argc > 1 && strcmp(argv[1], "--string") == 0) {
        withString = 1;
        first = 2;
    }
    if (argc - first < 3) {
        fprintf(stderr, "usage: profile_probe.exe [--string] FILE SECTION KEY...\n");
        return 2;
    }
    const char* file = argv[first];
    const char* section = argv[first + 1];
    for (int i = first + 2; i < argc; ++i) {
        const char* key = argv[i];
        int value = (int)GetPrivateProfileIntA(section, key, -1, file);
        printf("%s=%d", key, value);
        if (withString) {
            static char text[65536];
            DWORD length = GetPrivateProfileStringA(section, key, "<none>", text, sizeof text, file);
            putchar('\t');
            PrintEscaped(text, length);
        }
        putchar('\n');
    }
    return 0;
}
