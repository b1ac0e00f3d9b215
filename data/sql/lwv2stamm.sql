-- Master database "lwv2stamm": drivers, cars, tracks, car data, data-centre folders, the
-- penalty catalogue and the object store.
--
-- One source for SQLite and MariaDB/MySQL. The install step adapts it for MySQL (AUTOINCREMENT
-- becomes AUTO_INCREMENT, tables get InnoDB with utf8mb4 and a binary collation so names compare
-- as in SQLite). Text columns that are indexed are VARCHAR with a length, which SQLite reads as
-- TEXT. MEDIUMTEXT holds XML documents (SQLite: TEXT).

CREATE TABLE DriverItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Driver VARCHAR(255),
  Shortname TEXT,
  NameSprachausgabe TEXT,
  FullName TEXT,
  Nation TEXT,
  Activ INTEGER,
  Picture TEXT,
  XMLData MEDIUMTEXT,
  sDirID TEXT,
  DirID INTEGER
);
CREATE UNIQUE INDEX IDX_DriverItems ON DriverItems (Driver);

CREATE TABLE CarItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Car VARCHAR(255),
  FullName TEXT,
  Activ INTEGER,
  CarType INTEGER,
  CarID INTEGER,
  TankNT MEDIUMTEXT,
  Picture TEXT,
  XMLData MEDIUMTEXT,
  sDirID TEXT,
  DirID INTEGER,
  ServiceAktiv INTEGER,
  ServiceAmpel INTEGER,
  ServiceWerte TEXT,
  Propertys TEXT
);
CREATE UNIQUE INDEX IDX_CarItems ON CarItems (Car);

CREATE TABLE CourseItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Course TEXT,
  Activ INTEGER,
  CountOfSlots INTEGER,
  CourseTyp INTEGER,
  Picture TEXT,
  FullName TEXT,
  sDirID TEXT,
  DirID INTEGER,
  Option1 TEXT,
  XMLData MEDIUMTEXT,
  XMLDeviceList MEDIUMTEXT,
  XMLOptionen MEDIUMTEXT,
  Mode INTEGER
);

CREATE TABLE CarData (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CarName TEXT NOT NULL,
  Property TEXT NOT NULL,
  Value TEXT NOT NULL,
  XMLIndex INTEGER,
  CellHeight INTEGER
);

CREATE TABLE Objects (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  typ INTEGER,
  Name TEXT,
  Attr1 TEXT,
  Attr2 TEXT,
  XMLData MEDIUMTEXT,
  Datum TEXT,
  Uhrzeit TEXT
);

CREATE TABLE ExplorerItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  TypID INTEGER,
  LastID INTEGER,
  SortID TEXT,
  ReserveA TEXT
);

CREATE TABLE StrafpunkteItems (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT,
  Strafpunkte INTEGER
);
