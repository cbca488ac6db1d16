#pragma once

#include <QString>

#include <vector>

// Finds a text as QStringView::indexOf and lastIndexOf find it, with or without regard to
// case, only faster on long texts: it looks at the first and the last code unit of each place
// before it compares the rest.
class TextFinder
{
public:
    TextFinder(const QString& needle, Qt::CaseSensitivity cs);

    qsizetype size() const { return m_needle.size(); }
    // The first place at or after from, or -1.
    qsizetype find(QStringView text, qsizetype from = 0) const;
    // The last place at or before from, or -1.
    qsizetype findLast(QStringView text, qsizetype from) const;

private:
    bool matchesAt(QStringView text, qsizetype at) const;
    bool edgesMatch(QStringView text, qsizetype at) const;
    qsizetype scanForward(QStringView text, qsizetype from, qsizetype last) const;

    QString m_needle;
    Qt::CaseSensitivity m_cs;
    std::vector<char16_t> m_firsts; // the code units that can stand for the needle's first one
    std::vector<char16_t> m_lasts;  // and for its last one; both empty: compare everywhere
};
