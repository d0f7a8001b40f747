// The progress of "Make Video" as a dialog with a bar and a Cancel button.
#pragma once

#include "video/VideoProgress.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace kimbo {

// Modal over the maker's window while it lives; each advance lets the window's events run, so
// that Cancel is heard.
class QtVideoProgress final : public VideoProgress
{
public:
    explicit QtVideoProgress(QWidget* parent);
    ~QtVideoProgress() override;

    bool advance(int done, int total) override;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace kimbo
