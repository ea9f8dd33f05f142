#pragma once

#include "engine/fftool/ffmpeg.h"

#include <QStringList>

#include <string>
#include <vector>

namespace vdtest {

// A command line's texts and the argument vector over them, ended by a null
// entry as the tool's callers pass it; for fftool_main and for spawning a
// program without a shell.
class FftoolArguments
{
public:
    explicit FftoolArguments(std::vector<std::string> arguments) : m_texts(std::move(arguments))
    {
        for (std::string& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
    }
    FftoolArguments(const FftoolArguments&) = delete;
    FftoolArguments& operator=(const FftoolArguments&) = delete;

    int argc() const { return int(m_texts.size()); }
    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_pointers;
};

// One run of the tool, as the runner makes it.
inline int runFftool(const std::vector<std::string>& arguments, const char* tag = nullptr)
{
    FftoolArguments command(arguments);
    return fftool_main(command.argc(), command.argv(), tag);
}

// The same with the arguments after the program name, as the runner's
// builders make them.
inline int runFftoolArguments(const QStringList& arguments, const char* tag = nullptr)
{
    std::vector<std::string> texts{"ffmpeg"};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    return runFftool(texts, tag);
}

} // namespace vdtest
