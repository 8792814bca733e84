// The floor of start-up: a program that makes a QCoreApplication, prints one
// line and ends, as `landing-pages --version` does.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::puts("bare 1.0.0");
    return 0;
}
