// The HTTP remote-panel server as the registry and the panel models see it:
// records every request it gets, one line each, and answers the masters
// the test sets.
#pragma once

#include <QMap>
#include <QString>

#include <string>
#include <vector>

#include "remotepanels/RemotePanelVars.h"

// Each overridden request appends one line to calls: a leading word (start, stop, init, all,
// label, backlight, clear, master), the panel address, then the arguments. A test can then check a
// whole sequence of requests by comparing it with one vector.
class RecordingServer : public RemotePanelServerIF
{
public:
    // The answer comes from masters. QMap::value gives an empty QString for an address the test
    // never set, so such a panel reports an empty master.
    QString getMasterIp(const QString& panelIp) override { return masters.value(panelIp); }
    void doStartHeartBeat(QString ip) override { Record("start " + ip); }
    void doStopHeartBeat(QString ip) override { Record("stop " + ip); }
    void doInitializePanel(QString ip, IntStringMap labels, IntStringMap colors, bool bForce) override
    {
        // bForce adds the " force" suffix only when it is true, so a forced init line differs from
        // an unforced one by that suffix alone.
        Record("init " + ip + " " + Text(labels) + " " + Text(colors) + (bForce ? " force" : ""));
    }
    void doSetAllButtonLabels(QString ip, IntStringMap labels, IntStringMap colors) override
    {
        Record("all " + ip + " " + Text(labels) + " " + Text(colors));
    }
    void doSetButtonLabel(QString ip, int iButton, QString text, QString color) override
    {
        Record("label " + ip + " " + QString::number(iButton) + " " + text + " " + color);
    }
    void doSetBacklight(QString ip, int iButton, QString color) override
    {
        Record("backlight " + ip + " " + QString::number(iButton) + " " + color);
    }
    void doClearAllButtonText(QString ip, QString color) override { Record("clear " + ip + " " + color); }
    void forceMasterIp(QString ip) override { Record("master " + ip); }

    QMap<QString, QString> masters;
    std::vector<std::string> calls;

private:
    // "1=a,2=b".
    static QString Text(const IntStringMap& map)
    {
        // QMap iterates in ascending key order, so labels {1:"CAM 1", 12:"VT"} come out as "1=CAM
        // 1,12=VT" whatever order they were inserted in. An empty map gives an empty text.
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << QString::number(it.key()) + "=" + it.value();
        return parts.join(QLatin1Char(','));
    }
    // Stored as std::string so the tests can compare calls with plain string literals.
    void Record(const QString& line) { calls.push_back(line.toStdString()); }
};
