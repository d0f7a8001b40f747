// QtPoster: carries the music library's completions to the maker's event loop.
#include "QtPoster.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace kimbo {

void QtPoster::post(std::function<void()> call)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (application == nullptr)
        return;
    QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

} // namespace kimbo
