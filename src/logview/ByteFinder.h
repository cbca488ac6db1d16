#pragma once

#include <QByteArray>

// Finds a text's bytes among a log's bytes, where the log's bytes are the text's own (UTF-8, or
// a code page of one byte a character): with or without regard to the case of ASCII letters,
// and as fast as the bytes can be read. It looks first at the two bytes of the needle that are
// rarest in logs, sixteen places at a time, and compares the rest only where both fit.
class ByteFinder
{
public:
    // foldAscii: an ASCII letter matches its other case too.
    ByteFinder(const QByteArray& needle, bool foldAscii);

    qsizetype size() const { return m_needle.size(); }
    // The first place at or after from where the needle lies whole in bytes, or -1.
    qsizetype find(QByteArrayView bytes, qsizetype from = 0) const;
    // The last place at or before from, or -1.
    qsizetype findLast(QByteArrayView bytes, qsizetype from) const;

private:
    bool matchesAt(const char* at) const;
    qsizetype scan(QByteArrayView bytes, qsizetype from, qsizetype last) const;

    QByteArray m_needle; // its ASCII letters in small letters where case is folded
    bool m_foldAscii;
    qsizetype m_rare = 0;  // where the rarest byte is
    qsizetype m_other = 0; // and the next rarest elsewhere in it (the same in a needle of one byte)
};
