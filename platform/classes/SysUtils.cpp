// Integer conversions of the class library, and where files live.
#include "SysUtils.h"

#include "Exception.h"
#include "Translate.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>
#include <limits>
#include <optional>

namespace {

// Letters get their values 10 to 15 whatever the base, and the base check then refuses them: 'a'
// is 10, which fails in decimal and passes in hexadecimal.
std::optional<int> DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    if (value < 0 || value >= base)
        return std::nullopt;
    return value;
}

// Failure is an empty result, so that StrToInt can raise and TryStrToInt can return false by the
// same rules.
std::optional<std::int32_t> ParseInt(const String& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    // The sign comes before the prefix: "-$10" gives -16, but "$-10" fails because '-' is no
    // digit.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    // Blanks alone, a lone sign or a bare prefix such as "0x" end here; without this test they
    // would come out as 0.
    if (i == text.size())
        return std::nullopt;

    // Accumulate the magnitude in 64 bits; the limit lets -2^31 through and stops the
    // accumulator long before it could overflow.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const auto digit = DigitValue(text[i], base);
        if (!digit)
            return std::nullopt;
        magnitude = magnitude * base + *digit;
        // With a minus sign 2147483648 equals the limit and passes; without one the limit is
        // 2147483647 and the same digits are refused.
        if (magnitude > limit)
            return std::nullopt;
    }
    // The sign is applied in 64 bits, because 2147483648 does not fit the 32-bit result until it
    // is negated.
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

String IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

std::int32_t StrToInt(const String& text)
{
    if (const auto value = ParseInt(text))
        return *value;
    throw Exception(Translate("Errors", "'%1' is not a valid integer value").Arg({text}).ToLatin1());
}

bool TryStrToInt(const String& text, std::int32_t& value)
{
    const auto parsed = ParseInt(text);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

bool FileExists(const String& name)
{
    // QFileInfo follows symbolic links, so a link that leads nowhere counts as no file.
    const QFileInfo info(QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size())));
    return info.exists() && !info.isDir();
}

String ExpandFileName(const String& name)
{
    return QFileInfo(QString::fromLocal8Bit(name.data(), qsizetype(name.size()))).absoluteFilePath().toLocal8Bit().toStdString();
}

String StateDirectory(const String& program)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as an empty string, which is not an absolute path, so one test
    // covers both cases.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return (base + '/' + QString::fromLocal8Bit(program.data(), static_cast<qsizetype>(program.size())))
        .toLocal8Bit()
        .toStdString();
}

bool ForceDirectories(const String& directory)
{
    // mkpath also succeeds when the directory is already there, so repeated calls do no harm.
    return QDir().mkpath(QString::fromLocal8Bit(directory.data(), static_cast<qsizetype>(directory.size())));
}
