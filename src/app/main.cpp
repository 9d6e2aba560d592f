// Kestrova: the companion application for the maker's USB conference devices.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestrova"));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
