#pragma once

#include <cstdio>
#include <unistd.h>

#include <QString>
#include <QStringList>

// Sends the process's standard output to a temporary file until finish(), which returns
// what was written. The log printer writes to file descriptor 1, so this sees its real output.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~StdoutCapture()
    {
        finish();
        std::fclose(m_file);
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    QString finish()
    {
        if (m_saved >= 0) {
            std::fflush(stdout);
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
            m_saved = -1;
            std::rewind(m_file);
            QByteArray bytes;
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                bytes.append(buffer, qsizetype(n));
            m_text = QString::fromUtf8(bytes);
        }
        return m_text;
    }
    // The lines written, without the final empty one.
    QStringList lines()
    {
        QStringList result = finish().split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    QString m_text;
};
