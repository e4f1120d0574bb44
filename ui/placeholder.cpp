// The window toolkit layer is built in ui/qt/.
