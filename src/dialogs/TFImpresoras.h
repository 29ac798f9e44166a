#pragma once

#include <QDialog>

class FlatButton;
class QListWidget;

// Assigns an installed printer to the vouchers of letter A and one to those of
// letter B. The choice is kept in Impresoras.ini as each printer's position in
// the system's list of printers; the print routine reads it before each print.
class TFImpresoras : public QDialog
{
    Q_OBJECT
public:
    explicit TFImpresoras(QWidget *parent = nullptr);

    // The settings file and the names it uses, shared with the print routine.
    static QString Archivo();
    static QString Seccion() { return QStringLiteral("ImpresorasFacturas"); }
    // Why the assignment cannot be followed, for the operator at start-up: the file is
    // ignored (a link, no regular file, too large, not text) or a letter's value is no
    // position. Empty when it can be, or when there is no file.
    static QString Revisar();

    QListWidget *ListBox1;
    QListWidget *ListBox2;
    FlatButton *FlatButton1;
    FlatButton *FlatButton2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void FlatButton1Click();
    void FlatButton2Click();
};

extern TFImpresoras *FImpresoras;
