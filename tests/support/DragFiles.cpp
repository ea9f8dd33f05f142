// A small program that drags files into another program, as a file manager
// does: it shows a borderless square at the place it is given and, when the
// square is pressed, starts a drag of the files named on its command line as
// file addresses (text/uri-list, with their text beside them). It prints
// "ready" once the square shows, "dragging" as a press starts a drag and
// "done" after each drag, and runs until it is ended.
//
// Use: vd_drag_files X Y SIZE FILE...

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSquare : public QWidget
{
public:
    explicit DragSquare(QList<QUrl> urls)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_urls(std::move(urls))
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::darkMagenta);
        setPalette(colours);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        QStringList paths;
        for (const QUrl& url : m_urls)
            paths << url.toLocalFile();
        data->setText(paths.join('\n'));
        // Qt keeps the drag, and with it the data, until the target has read it.
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        std::puts("dragging");
        std::fflush(stdout);
        drag->exec(Qt::CopyAction);
        std::puts("done");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 5) {
        std::fputs("use: vd_drag_files X Y SIZE FILE...\n", stderr);
        return 2;
    }
    QList<QUrl> urls;
    for (const QString& path : arguments.mid(4))
        urls << QUrl::fromLocalFile(path);
    DragSquare square(urls);
    const int size = arguments[3].toInt();
    square.setGeometry(arguments[1].toInt(), arguments[2].toInt(), size, size);
    square.show();
    QTimer::singleShot(200, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return application.exec();
}
