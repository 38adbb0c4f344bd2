// Seeds for the code page target: stored fields in both forms and broken UTF-8.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    const std::string fields[] = {
        "Kind of Blue",
        "Sigur R\xF3s \x80 \x93Live\x94 \x81\x8D\x8F\x90\x9D",
        "Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k",
        "\xE6\x96\xB0\xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xB5",
        "\xC3\x83\xC2\xA9",
        "cut \xC5",
        "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",
        "50%% %s %d",
    };
    int n = 0;
    for (const std::string& field : fields) {
        // The target takes the first byte modulo 64, so 3 and 50 stand as they are. The longest
        // field is 24 bytes: 3 makes the cut fall inside each field of more than 3 bytes, 50
        // leaves it whole. A char is written as one raw byte, not as digits.
        for (const char limit : {char(3), char(50)}) {
            std::ofstream(dir / ("seed-" + std::to_string(n++)), std::ios::binary) << limit << field;
        }
    }
    return 0;
}
