#pragma once

#include "updates/PanelCard.h"

#include <QStringList>

#include <functional>

namespace pellorin {

class PanelButton;
class PanelText;

// The update panel's content: the application's icon, "Update available" with the version
// ready to install, up to four highlight lines under "What's new", the note that Pellorin
// reopens by itself, and "Later" and "Install now". 380 points wide.
class UpdateAvailableView final : public PanelCard {
    Q_OBJECT

public:
    UpdateAvailableView(const QString& version, const QStringList& highlights, std::function<void()> installing,
                        std::function<void()> later, QWidget* parent = nullptr);

    PanelText* subtitle() const { return subtitle_; }
    // The highlights box; null without highlights.
    QWidget* highlightsBox() const { return highlightsBox_; }
    QList<PanelText*> highlightLabels() const { return highlightLabels_; }
    PanelButton* laterButton() const { return later_; }
    PanelButton* installButton() const { return install_; }

private:
    PanelText* subtitle_;
    QWidget* highlightsBox_ = nullptr;
    QList<PanelText*> highlightLabels_;
    PanelButton* later_;
    PanelButton* install_;
};

} // namespace pellorin
