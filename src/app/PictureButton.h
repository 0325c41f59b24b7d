#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

namespace folioset::app {

// A check box in graphical style used as a push button: a click turns `Value` to 1 and raises
// `Click`; the click that finds 1 sets it back to 0 (raising `Click` once more, which finds 0
// and does nothing) and then runs the button's action once. So the button is up again before
// its action runs, and a programmatic set to 0 runs nothing.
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
