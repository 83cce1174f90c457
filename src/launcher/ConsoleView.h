#pragma once

#include <QStringList>
#include <QWidget>

// The server console: the document view of a scroll area, showing the server's output lines.
class ConsoleView : public QWidget {
    Q_OBJECT
  public:
    explicit ConsoleView(QWidget *parent = nullptr);

    void appendText(const QString &text);
    void appendLine(const QString &line);
    Q_INVOKABLE void delete_(QObject *sender);

    QStringList lines() const { return array; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QStringList array;
};
