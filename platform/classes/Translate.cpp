// Looking texts up in the catalogues of Qt Linguist, and choosing and loading them.
#include "Translate.h"

#include "UnicodeQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The program's catalogues are compiled in under this resource folder.
const QString CatalogueFolder = QStringLiteral(":/i18n");

const char* Catalogue = nullptr;

// Chosen and loaded at the first text, for the whole process. The program's own is looked up
// directly, so texts are translated before, between and after Qt's application objects; Qt's
// own is installed into each of them, for the texts Qt makes itself.
struct TCatalogues {
    QTranslator Own;
    QTranslator Qt;
};

// The first preferred language that either needs no catalogue (English, the language the
// texts are written in) or has one of ours: a later preference never overrides an earlier one.
void Load(TCatalogues& catalogues)
{
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale language(name);
        if (name == QLatin1String("C") || language.language() == QLocale::English)
            return;
        if (catalogues.Own.load(language, QString::fromLatin1(Catalogue), QStringLiteral("_"), CatalogueFolder)) {
            // Qt's catalogue is the system's, where it is installed.
            (void)catalogues.Qt.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

// Empty when the program uses none.
TCatalogues* Catalogues()
{
    if (!Catalogue)
        return nullptr;
    static TCatalogues catalogues;
    static const bool loaded = (Load(catalogues), true);
    (void)loaded;
    return &catalogues;
}

QString Look(const char* context, const char* text, const char* disambiguation, int count)
{
    const TCatalogues* catalogues = Catalogues();
    QString translated =
        catalogues ? catalogues->Own.translate(context, text, disambiguation, count) : QString();
    return translated.isEmpty() ? QString::fromUtf8(text) : translated;
}

} // namespace

UnicodeString Translate(const char* context, const char* text)
{
    return ToUnicodeString(Look(context, text, nullptr, -1));
}

UnicodeString Translate(const char* context, const char* text, const char* disambiguation, int count)
{
    return ToUnicodeString(Look(context, text, *disambiguation ? disambiguation : nullptr, count)
                               .replace(QLatin1String("%n"), QString::number(count)));
}

UnicodeString Alternatives(const std::vector<UnicodeString>& items)
{
    UnicodeString text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text = i == 0                    ? items[i]
               : i + 1 == items.size() ? Translate("List", "%1 or %2").Arg({text, items[i]})
                                       : Translate("List", "%1, %2").Arg({text, items[i]});
    return text;
}

void UseTranslations(const char* catalogue)
{
    Catalogue = catalogue;
}

void InstallTranslations()
{
    if (TCatalogues* catalogues = Catalogues(); catalogues && !catalogues->Qt.isEmpty())
        QCoreApplication::installTranslator(&catalogues->Qt);
}
