#include "app/App.h"

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
    return RunApp(options);
}
