#pragma once

// Real words of Windows ANSI code pages whose bytes in that code page happen to be valid UTF-8
// ("PÓŁ" in windows-1250 is "P\xD3\xA3", "Pӣ" as UTF-8): what a reader that took valid UTF-8
// for UTF-8 would misread.
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

inline const QList<std::pair<QString, QStringList>>& AnsiWordsLookingLikeUtf8()
{
    static const QList<std::pair<QString, QStringList>> words{
        {QStringLiteral("windows-1250"),
         {QStringLiteral("C:\\Raporty\\PÓŁROCZE"), QStringLiteral("WSPÓŁPRACA"), QStringLiteral("STÓŁ"),
          QStringLiteral("MÍŠA"), QStringLiteral("RŮŽE"), QStringLiteral("ÎŞI")}},
        {QStringLiteral("windows-1251"),
         {QStringLiteral("Ні"), QStringLiteral("Ці"), QStringLiteral("Ті"), QStringLiteral("Ој")}},
        {QStringLiteral("windows-1252"), {QStringLiteral("JOSÉ’S"), QStringLiteral("CAFÉ’")}},
        {QStringLiteral("windows-1253"),
         {QStringLiteral("Β΄"), QStringLiteral("Γ΄"), QStringLiteral("Δ΄"), QStringLiteral("ΤΌ"),
          QStringLiteral("ΜΉ")}},
        {QStringLiteral("windows-1254"), {QStringLiteral("KOÇ’UN"), QStringLiteral("BARIŞ’IN")}},
        {QStringLiteral("windows-1257"), {QStringLiteral("DARBŲ–2024"), QStringLiteral("NAMŲ–")}},
    };
    return words;
}
