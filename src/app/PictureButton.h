#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

namespace folioset::app {

// A check box drawn as a push button: the `Click` that finds `Value` 1 sets it back to 0 (whose
// own `Click` finds 0 and does nothing), then acts once, so the button is up while it acts.
class PictureButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit PictureButton(QWidget* parent = nullptr);

    int Value() const;
    // Raises `Click` when the value changes, as a user's click does.
    void setValue(int value);

    void setPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

    // Runs once per click that finds `Value` at 1; a button without an action only comes up.
    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(action_); }

    QSize sizeHint() const override;

  signals:
    void Click();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void onClick();

    QPixmap picture_;
    std::function<void()> action_;
};

} // namespace folioset::app
