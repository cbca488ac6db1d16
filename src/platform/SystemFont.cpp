#include "platform/SystemFont.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

namespace {

// The family of the face selected into the context: Windows resolves names such as "MS Shell
// Dlg 2" only there, and GetTextFace would still answer with the name asked for.
QString selectedFamily(HDC context)
{
    const UINT size = GetOutlineTextMetricsW(context, 0, nullptr);
    if (size == 0)
        return {};
    std::vector<char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (GetOutlineTextMetricsW(context, size, metrics) == 0)
        return {};
    // The name's place is given as an offset from the start of the structure.
    const auto offset = reinterpret_cast<quintptr>(metrics->otmpFamilyName);
    return QString::fromWCharArray(reinterpret_cast<const wchar_t*>(buffer.data() + offset));
}

} // namespace

QString SystemFaceOf(const QString& fontName)
{
    LOGFONTW request = {};
    request.lfCharSet = DEFAULT_CHARSET;
    fontName.left(LF_FACESIZE - 1).toWCharArray(request.lfFaceName);
    const HFONT font = CreateFontIndirectW(&request);
    const HDC context = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(context, font);
    const QString family = selectedFamily(context);
    SelectObject(context, previous);
    DeleteDC(context);
    DeleteObject(font);
    return family.isEmpty() ? fontName : family;
}

#else

QString SystemFaceOf(const QString& fontName)
{
    return fontName;
}

#endif
