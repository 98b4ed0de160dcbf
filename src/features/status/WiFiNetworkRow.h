#pragma once

#include "features/status/WiFiState.h"
#include "flyout/FlyoutRows.h"

#include <functional>

namespace pellorin {

class ActivityIndicator;
class FlyoutButton;
class FlyoutIconButton;
class FlyoutSecureField;

// One named network in the status flyout: its bars, its name (plain text, cut in the middle),
// an indicator while it is being joined, a checkmark when current and a lock when secured. A
// click joins it unless it is current or being joined. While the monitor asks for its
// password, a password line opens under it (the field focused); the typed text stays through
// a failed attempt and is emptied when the line closes. Rows are kept per SSID and updated in
// place.
class WiFiNetworkRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    using JoinAction = std::function<void(const QString& password)>;

    WiFiNetworkRow(JoinAction onJoin, std::function<void()> onCancel, QWidget* parent = nullptr);

    void setLook(const WiFiNetwork& network, bool isCurrent, bool isJoining, bool asksPassword);
    void setJoinAction(JoinAction onJoin) { onJoin_ = std::move(onJoin); }

    const WiFiNetwork& network() const { return network_; }
    bool isCurrent() const { return isCurrent_; }
    bool isJoining() const { return isJoining_; }
    bool asksPassword() const { return asksPassword_; }
    FlyoutSecureField* passwordField() const { return field_; }
    FlyoutButton* joinButton() const { return join_; }
    FlyoutIconButton* cancelButton() const { return cancel_; }

    // "Home, Good signal, secure, connected".
    static QString accessibilityText(const WiFiNetwork& network, bool isCurrent);

    // Runs a click on the row's button.
    void click();
    // Submits the typed password.
    void submit();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
    void logPlace() const;
    double buttonHeight() const;

    JoinAction onJoin_;
    std::function<void()> onCancel_;
    WiFiNetwork network_;
    bool isCurrent_ = false;
    bool isJoining_ = false;
    bool asksPassword_ = false;
    ActivityIndicator* indicator_;
    QWidget* line_;
    FlyoutSecureField* field_;
    FlyoutButton* join_;
    FlyoutIconButton* cancel_;
};

} // namespace pellorin
