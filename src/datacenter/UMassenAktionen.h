// The mass actions on chosen records and on the whole database: delete, activate and
// deactivate drivers, cars, tracks and series; delete all statistics; delete the stored race
// sessions; compact the databases; delete the old selection settings key.
//
// The window asks the questions and shows the closing information; these routines do the work
// and report errors on single records one by one (ZeigeFehler), going on with the next record.
// Every value reaches the database as a bound parameter.
//
// The deletes of records, the activation and the favourites run on the window thread (a few
// rows each). Deleting all statistics and compacting run on the calling thread's connections
// (StatistikVerbindung, StammVerbindung): the window runs them on a statistics writer's thread
// (TStatistikLeser::Schreibe), so a big database keeps the window usable; on the window thread
// they use the data module's connections.
#pragma once

#include "datacenter/UControlInfo.h"

#include <QList>
#include <QString>

// Deletes each entry: drivers, cars and tracks by their ID, a series with its rounds
// (TObjectDB::LoescheSerieVonID). The number of entries deleted.
int LoescheMassenEintraege(const QList<TControlInfo>& eintraege);

// Sets Activ of the drivers, cars and tracks among the entries to wert, in order, up to the
// first series entry. False when a series entry stopped it (series cannot be activated).
bool SetzeMassenAktiv(const QList<TControlInfo>& eintraege, int wert);

// How long the whole-database jobs wait for a lock another connection holds (a race writing its
// statistics, another program) before they give up.
inline constexpr int MassenSperrWartezeitMs = 60000;

// Empties the seven statistics tables in one transaction (all or none). False with the
// database's text in fehler.
bool LoescheStatistik(QString* fehler = nullptr);
// Deletes the stored race sessions (Objects of type 0).
bool LoescheFavoriten(QString* fehler = nullptr);
// Compacts the statistics database, then the master database: "VACUUM" on SQLite,
// "OPTIMIZE TABLE" with every table on MariaDB/MySQL.
bool OptimiereDatenbanken(QString* fehler = nullptr);
// Window thread, before a job on another connection: the data module's shared queries let go of
// the rows they still stand on (an SQLite statement left open keeps its lock on the file, and a
// delete or VACUUM elsewhere would wait for it).
void GibGemeinsameAbfragenFrei();

// The settings key the old selection tree wrote to. Its garbled name is kept: it is the key
// earlier versions wrote, and the program's own key must not be touched.
inline const QString MassenRegistryKey = QStringLiteral("\\Software\\LapwerFrAuswahl.tvItems2");
// Deletes every subkey of that key.
bool LoescheMassenRegistry();
