// The maker's file writing on Windows, one step per run, for WineFileWriterTest.cpp:
//
//   file_writer_wine write FOLDER NAME TEXT      NAME in FOLDER replaced by TEXT
//   file_writer_wine copy SOURCE FOLDER NAME     NAME in FOLDER replaced by a copy of SOURCE
//   file_writer_wine locked FOLDER NAME TEXT     the write, while NAME is held open by a reader
//                                                that lets no one rename or remove it
//
// Prints "written", "copied" or, when NAME is SOURCE itself, "same file"; a failure prints the
// error's message and ends with 2. Arguments arrive in wide characters and are handed on in
// UTF-8, as the maker hands on Qt's file names.
#include "greeting/AtomicFileWriter.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
    result.resize(std::size_t(bytes > 0 ? bytes - 1 : 0));
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::string step = argc > 1 ? utf8(argv[1]) : std::string();
    try {
        if ((step == "write" || step == "locked") && argc == 5) {
            HANDLE reader = INVALID_HANDLE_VALUE;
            if (step == "locked") {
                const std::wstring held = std::wstring(argv[2]) + L"\\" + argv[3];
                reader = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (reader == INVALID_HANDLE_VALUE) {
                    std::fputs("the file to hold could not be opened\n", stderr);
                    return 1;
                }
            }
            kimbo::AtomicFileWriter out(utf8(argv[2]), utf8(argv[3]));
            out.write(utf8(argv[4]));
            out.commit();
            std::puts("written");
            return 0;
        }
        if (step == "copy" && argc == 5) {
            kimbo::AtomicFileWriter out(utf8(argv[3]), utf8(argv[4]));
            if (!out.copyFrom(utf8(argv[2]))) {
                std::puts("same file");
                return 0;
            }
            out.commit();
            std::puts("copied");
            return 0;
        }
    } catch (const kimbo::FileWriteError& error) {
        std::fputs(error.what(), stdout);
        std::fputs("\n", stdout);
        return 2;
    }
    std::fputs("usage: file_writer_wine write|locked FOLDER NAME TEXT | copy SOURCE FOLDER NAME\n",
               stderr);
    return 1;
}
