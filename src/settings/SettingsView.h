#pragma once

#include "settings/SettingsPage.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace pellorin {

class AnimatedValue;
class AppStore;
class SettingsView;

// One page row of the sidebar: the page's symbol and title, 30 px high.
class SettingsSidebarRow final : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSidebarRow(SettingsView& view, SettingsPage page, QWidget* parent);

    SettingsPage page() const { return page_; }
    bool isSelected() const;
    bool isHovered() const;
    QSize sizeHint() const override;
    // Eases the hover fill to the row's hover state.
    void refreshHover();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SettingsView& view_;
    SettingsPage page_;
    AnimatedValue* hover_;
};

// The root of the Settings window: a sidebar with the application's icon, one row per page
// under a highlight that slides to the selected row, and the version line; beside it the
// chosen page under its title and subtitle. Pages are made afresh each time they are chosen;
// the view itself lives as long as the window, so the chosen page outlasts closing it.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    // Makes the body of a page over the store.
    using PageMaker = std::function<QWidget*(SettingsPage page, QWidget* parent)>;

    SettingsView(AppStore& store, PageMaker makePage, std::function<void()> onClose, QWidget* parent = nullptr);

    SettingsPage page() const { return page_.value_or(SettingsPage::widgets); }
    std::optional<SettingsPage> hoveredPage() const { return hoveredPage_; }
    void selectPage(SettingsPage page);
    // The pointer entering (`entered`) or leaving the row of `page`. Leaving clears the hover
    // only while it is still that row's.
    void hoverRow(bool entered, SettingsPage page);

    // The page body shown now, and the row of a page.
    QWidget* pageBody() const { return body_; }
    SettingsSidebarRow* row(SettingsPage page) const;
    QLabel* pageTitle() const { return title_; }
    QLabel* pageSubtitle() const { return subtitle_; }

    // The desktop asks for less motion: page changes cross-fade and the highlight eases.
    void setReduceMotion(bool reduce);
    bool reduceMotion() const { return reduceMotion_; }

    // Re-reads the palette of the store's resolved look.
    void applyPalette();

    QSize minimumSizeHint() const override { return {660, 460}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SettingsSidebarRow;
    void showPage(bool animated);
    void placeHighlight(bool animated);

    AppStore& store_;
    PageMaker makePage_;
    std::function<void()> onClose_;
    std::optional<SettingsPage> page_;
    std::optional<SettingsPage> hoveredPage_;
    bool reduceMotion_ = false;

    QWidget* sidebar_;
    QWidget* highlight_;
    AnimatedValue* highlightY_;
    std::vector<SettingsSidebarRow*> rows_;
    QLabel* version_;
    QWidget* detail_;
    QLabel* title_;
    QLabel* subtitle_;
    QScrollArea* scroll_;
    QWidget* body_ = nullptr;
    QPointer<QWidget> transition_;
    QWidget* header_ = nullptr;
    QPointer<QWidget> headerTransition_;
};

} // namespace pellorin
