// The clipboard on Qt's.
#include "Clipboard.h"

#include "classes/UnicodeQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

void CopyTextAndLink(const UnicodeString& text, const UnicodeString& link)
{
    // The clipboard takes the data over and frees it when something else is copied.
    auto* data = new QMimeData;
    data->setText(ToQString(text));
    data->setUrls({QUrl(ToQString(link))});
    QGuiApplication::clipboard()->setMimeData(data);
}
