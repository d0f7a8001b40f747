// The progress of "Make Video" as a dialog.
#include "video/QtVideoProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace kimbo {

// Shows the video's progress in a dialog and reports Cancel as a false result of advance, which
// the caller must act on to stop.
QtVideoProgress::QtVideoProgress(QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(QStringLiteral("Making the video..."),
                                                 QStringLiteral("Cancel"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Make Video"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    // Otherwise reaching the maximum would reset and hide the dialog, even if work remained.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

QtVideoProgress::~QtVideoProgress() = default;

bool QtVideoProgress::advance(int done, int total)
{
    if (m_dialog->maximum() != total)
        m_dialog->setMaximum(total);
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

} // namespace kimbo
