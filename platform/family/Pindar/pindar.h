// The manager library of the host drawing program: its command manager, system
// environment and user properties, the long form of a path, and the automation objects
// over them. This library stands in for the host's own: it has no command manager and no
// system environment of its own (both answer null) until the host program supplies them.
#pragma once

#include <string>

#include "platform/com/dispatch_object.h"
#include "platform/mfc/cmd_target.h"

class CWnd;
struct HDC__;

// A command of the manager, made by CreateCommand and handed to Launch.
class CQoCommand {
public:
    virtual ~CQoCommand() = default;
    // The command's argument text, set before it is launched.
    virtual void SetArgumentString(const char* lpszArgument) = 0;
};

class CQoCommandManager {
public:
    virtual ~CQoCommandManager() = default;
    // A new command of that name (host code page) or number; null when the manager has no
    // such command.
    virtual CQoCommand* CreateCommand(const char* lpszName) = 0;
    virtual CQoCommand* CreateCommand(int nNumber) = 0;
    // Starts the command, which the manager takes; its result.
    virtual int Launch(CQoCommand* pCommand, long lParam) = 0;
    // Ends every running command.
    virtual void TerminateAll() = 0;
    // The frame in which commands work, or null.
    virtual CWnd* GetActiveFrame(long lParam) = 0;
    // The host's drawing hooks around a figure drawn into a view window's device context
    // by someone else (a server item drawing its piece): the drawing begins, the host
    // draws its own (order 0 before the figure, 1 after it), the figure itself begins and
    // ends, and the drawing ends. Nothing is expected back; a manager without its own
    // drawing leaves them as they are.
    virtual void OnBeginDrawing(CWnd* /*pWnd*/, HDC__* /*hdc*/) {}
    virtual void OnDraw(CWnd* /*pWnd*/, HDC__* /*hdc*/, int /*nOrder*/) {}
    virtual void OnBeginDrawingFigure(CWnd* /*pWnd*/, HDC__* /*hdc*/) {}
    virtual void OnEndDrawingFigure(CWnd* /*pWnd*/, HDC__* /*hdc*/) {}
    virtual void OnEndDrawing(CWnd* /*pWnd*/, HDC__* /*hdc*/) {}
};

class CQoSystemEnv {
public:
    virtual ~CQoSystemEnv() = default;
};

class CQoUserProperty {
public:
    virtual ~CQoUserProperty() = default;
    // Display attributes are shown at paper size.
    virtual bool IsDispAttrPaperSize() const { return false; }
};

// The process-wide command manager and system environment: null unless the host program
// supplied them.
CQoCommandManager* qoGetCommandManager();
CQoSystemEnv* qoGetSystemEnv();
// The user properties (the library's own when the host supplied none).
CQoUserProperty* qoGetUserProperty();
// The host program's own manager and environment (not owned; null withdraws them).
void qoSetCommandManager(CQoCommandManager* pManager);
void qoSetSystemEnv(CQoSystemEnv* pEnv);
// The host program's own user properties (not owned; null: the library's own again).
void qoSetUserProperty(CQoUserProperty* pProperty);

// The long form of the path into the buffer: here every name is long already, so it is
// the path itself, when the file exists and fits the buffer with its terminator. Non-zero
// on success; the buffer is left alone otherwise.
int qoGetLongPathName(const char* lpszSource, char* lpszDest, int nSize);

// The manager library's automation objects. They answer ObjTypeName (and DISPID 0).
class CAutQoPindarObject : public CCmdTarget, public platform::com::DispatchObject {
public:
    std::string GetObjTypeName() { return m_strTypeName; }
    const platform::com::DispatchTable& GetDispatchTable() const override;

protected:
    explicit CAutQoPindarObject(const char* lpszTypeName) : m_strTypeName(lpszTypeName) {}

private:
    std::string m_strTypeName;
};

class CAutQoCommandManager : public CAutQoPindarObject {
public:
    explicit CAutQoCommandManager(CQoCommandManager* pManager)
        : CAutQoPindarObject("AutQoCommandManager"), m_pManager(pManager) {}
    CQoCommandManager* GetManager() const { return m_pManager; }

private:
    CQoCommandManager* m_pManager;
};

class CAutQoSupport : public CAutQoPindarObject {
public:
    CAutQoSupport() : CAutQoPindarObject("AutQoSupport") {}
};

class CAutQoSystemEnv : public CAutQoPindarObject {
public:
    explicit CAutQoSystemEnv(CQoSystemEnv* pEnv) : CAutQoPindarObject("AutQoSystemEnv"), m_pEnv(pEnv) {}
    CQoSystemEnv* GetEnv() const { return m_pEnv; }

private:
    CQoSystemEnv* m_pEnv;
};

class CAutQoUserProperty : public CAutQoPindarObject {
public:
    CAutQoUserProperty() : CAutQoPindarObject("AutQoUserProperty") {}
};
