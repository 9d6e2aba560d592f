#include "foundation/log/VXLogStream.h"

#include "foundation/log/VXLogger.h"

#include <QString>

#include <stdio.h>

VXLogStream::VXLogStream(const char* sourceFile, int sourceLine, LevelOf levelOf)
    : sourceFile_(sourceFile), sourceLine_(sourceLine), levelOf_(std::move(levelOf))
{
    cookie_io_functions_t functions{};
    functions.write = &VXLogStream::write;
    functions.close = &VXLogStream::close;
    file_ = fopencookie(this, "w", functions);
    if (file_ != nullptr) {
        // Line by line: an entry is written when its line ends, not when a buffer fills.
        (void)std::setvbuf(file_, nullptr, _IOLBF, 0); // a stream without its own buffer still works
    }
}

VXLogStream::~VXLogStream()
{
    if (file_ != nullptr) {
        (void)std::fclose(file_); // the close hook logs what is left; nothing else can fail here
    }
}

ssize_t VXLogStream::write(void* cookie, const char* data, size_t size)
{
    static_cast<VXLogStream*>(cookie)->take(std::string_view(data, size));
    return static_cast<ssize_t>(size);
}

int VXLogStream::close(void* cookie)
{
    static_cast<VXLogStream*>(cookie)->logRest();
    return 0;
}

void VXLogStream::take(std::string_view text)
{
    std::lock_guard lock(mutex_);
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        partial_.append(text.substr(0, end));
        logLine(partial_);
        partial_.clear();
        text.remove_prefix(end + 1);
    }
    partial_.append(text);
}

void VXLogStream::logRest()
{
    std::lock_guard lock(mutex_);
    logLine(partial_);
    partial_.clear();
}

void VXLogStream::logLine(std::string_view line) const
{
    while (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return;
    }
    const int level = levelOf_ ? levelOf_(line) : VXLogger::Info;
    if (!VXLogger::isEnabled(level) && level < VXLogger::Info) {
        return; // a debug line nobody keeps: not even formatted
    }
    VXLogger::callSite(level, sourceFile_, sourceLine_,
                       QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}
