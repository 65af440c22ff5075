// frmStatistiques, the statistics window: created hidden the first time the program touches it; the
// start-up centres it over the main window. Its lists are filled by the statistics command.
#pragma once
#include <QWidget>

class frmStatistiques : public QWidget
{
    Q_OBJECT
public:
    // The one window, created (hidden) on first use.
    static frmStatistiques *instance();
    static bool existe();
    ~frmStatistiques() override;

private:
    explicit frmStatistiques(QWidget *parent = nullptr);
};
