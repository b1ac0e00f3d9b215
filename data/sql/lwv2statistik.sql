-- Statistics database "lwv2statistik": records, all-time counters, wins, race results and the
-- single-lap sessions with their lap rows.
--
-- One source for SQLite and MariaDB/MySQL (see lwv2stamm.sql). Dates are text YYYYMMDD, times
-- text HHMMSS, lap and total times integer milliseconds.

CREATE TABLE StRoundtime (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Course VARCHAR(255),
  Car TEXT,
  Driver TEXT,
  Date TEXT,
  Roundtime INTEGER,
  Slot INTEGER,
  XMLData MEDIUMTEXT
);
CREATE INDEX IDX_StRoundtime_Course ON StRoundtime (Course, Roundtime);

CREATE TABLE StMoreRecords (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Date TEXT,
  Car TEXT,
  Driver TEXT,
  Course VARCHAR(255),
  RecordTime INTEGER,
  Sector INTEGER,
  TopSpeedSector INTEGER,
  TopSpeedValue INTEGER
);
CREATE INDEX IDX_StMoreRecords_Course ON StMoreRecords (Course, Sector);

CREATE TABLE StRennCounter (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  typID INTEGER,
  Name VARCHAR(255),
  totaltime INTEGER,
  totaldistance INTEGER,
  totalround INTEGER,
  XMLData MEDIUMTEXT,
  LastRunDate TEXT
);
CREATE INDEX IDX_StRennCounter_Name ON StRennCounter (typID, Name);

CREATE TABLE StWinnerItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  TypID INTEGER,
  Name VARCHAR(255),
  AnzahlRennen INTEGER,
  AnzahlSiege INTEGER
);
CREATE INDEX IDX_StWinnerItems_Name ON StWinnerItems (TypID, Name);

CREATE TABLE StRennResults (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Datum VARCHAR(20),
  Uhrzeit TEXT,
  Jahr INTEGER,
  Monat INTEGER,
  MasterID INTEGER,
  RennArt INTEGER,
  RennStrecke VARCHAR(255),
  Fahrer VARCHAR(255),
  Fahrzeug TEXT,
  Runden INTEGER,
  Gesamtzeit INTEGER,
  BesteRunde INTEGER,
  Platz INTEGER
);
CREATE INDEX IDX_StRennResults_Datum ON StRennResults (Datum, RennArt, Fahrer);
CREATE INDEX IDX_StRennResults_Strecke ON StRennResults (RennArt, RennStrecke, Datum);
CREATE INDEX IDX_StRennResults_MasterID ON StRennResults (MasterID);
-- The saves of a result kind: the results tree finds the first row of each save from this
-- index alone.
CREATE INDEX IDX_StRennResults_Speicherung ON StRennResults (RennArt, MasterID, Datum);

CREATE TABLE EinzelRundenDef (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Datum VARCHAR(20),
  Uhrzeit TEXT,
  RennMode VARCHAR(10),
  Course VARCHAR(255),
  AnalogBahn INTEGER
);
CREATE INDEX IDX_EinzelRundenDef_Mode ON EinzelRundenDef (RennMode, Course, Datum);

CREATE TABLE EinzelRunden (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Fahrer TEXT,
  Rundenzeit INTEGER,
  Runden INTEGER,
  DEF_ID INTEGER,
  XMLData MEDIUMTEXT
);
CREATE INDEX IDX_EinzelRunden_DEF_ID ON EinzelRunden (DEF_ID);
