// The baseline of the start-up benchmark: the smallest Qt Widgets program that puts a window of
// the main window's size on the screen. It links Qt Widgets and nothing else of the project.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1138, 720);
    window.show();
    return QApplication::exec();
}
