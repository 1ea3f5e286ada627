/*
 * Keeps one list of names and numbers and expands it three times, so that the enumerators, their
 * count and the table of spelled-out names cannot drift apart. Each expansion defines a small
 * macro that says what a row becomes, hands it to VX48_TEXTS and undefines it again. Callers hold
 * a TextId and turn it into a number through baseNumber when they need one. A row is added,
 * renamed or removed in the list alone, and the three results follow at the next build. Each row
 * but the last must end in a backslash, or the list stops there.
 */
#pragma once

#include <array>
#include <cstddef>

// The names of the interface texts. Each row names one text of resources/texts.tsv by its base
// number, the number of its English entry (its Chinese entry is the base + 1000). The program
// asks for a text by its name only; a new text gets a row in the table and a name here.
#define VX48_TEXTS(X)                                                                                                  \
    X(FileMenu, 1001)                                                                                                  \
    X(NewMenuItem, 1002)                                                                                               \
    X(OpenMenuItem, 1003)                                                                                              \
    X(SaveMenuItem, 1004)                                                                                              \
    X(SaveAsMenuItem, 1005)                                                                                            \
    X(PrintMenuItem, 1006)                                                                                             \
    X(PrintPreviewMenuItem, 1007)                                                                                      \
    X(ExitMenuItem, 1008)                                                                                              \
    X(ModelMenuItem, 1009)                                                                                             \
    X(ChannelInformationMenuItem, 1012)                                                                                \
    X(OptionalFeaturesMenuItem, 1013)                                                                                  \
    X(KeyAssignmentMenuItem, 1014)                                                                                     \
    X(ProgramMenu, 1020)                                                                                               \
    X(ReadFromRadioMenuItem, 1021)                                                                                     \
    X(WriteToRadioMenuItem, 1022)                                                                                      \
    X(TestModeMenuItem, 1023)                                                                                          \
    X(SetupMenu, 1027)                                                                                                 \
    X(CommunicationPortMenuItem, 1028)                                                                                 \
    X(LanguageSetupMenu, 1029)                                                                                         \
    X(CloneMenu, 1040)                                                                                                 \
    X(HelpMenu, 1041)                                                                                                  \
    X(AboutMenuItem, 1043)                                                                                             \
    X(BatchEditMenuItem, 1044)                                                                                         \
    X(ChannelInformation, 1100)                                                                                        \
    X(KeyAssignmentTitle, 1102)                                                                                        \
    X(NewButton, 1112)                                                                                                 \
    X(OpenButton, 1113)                                                                                                \
    X(SaveButton, 1114)                                                                                                \
    X(PrintButton, 1115)                                                                                               \
    X(ReadButton, 1116)                                                                                                \
    X(WriteButton, 1117)                                                                                               \
    X(About, 1118)                                                                                                     \
    X(ChannelNumberHeading, 1120)                                                                                      \
    X(RxFreq, 1121)                                                                                                    \
    X(TxFreq, 1122)                                                                                                    \
    X(DecodeHeading, 1123)                                                                                             \
    X(EncodeHeading, 1124)                                                                                             \
    X(OptionalSignal, 1125)                                                                                            \
    X(TxPower, 1127)                                                                                                   \
    X(WideNarrow, 1128)                                                                                                \
    X(BusyChannelLockout, 1129)                                                                                        \
    X(BeatShift, 1131)                                                                                                 \
    X(ScanAdd, 1132)                                                                                                   \
    X(Close, 1135)                                                                                                     \
    X(None, 1137)                                                                                                      \
    X(Wide, 1145)                                                                                                      \
    X(Narrow, 1146)                                                                                                    \
    X(High, 1147)                                                                                                      \
    X(Low, 1148)                                                                                                       \
    X(On, 1149)                                                                                                        \
    X(Off, 1150)                                                                                                       \
    X(Yes, 1151)                                                                                                       \
    X(No, 1152)                                                                                                        \
    X(Ok, 1156)                                                                                                        \
    X(Cancel, 1157)                                                                                                    \
    X(SquelchLevel, 1161)                                                                                              \
    X(VoiceAnnounce, 1163)                                                                                             \
    X(BatterySave, 1164)                                                                                               \
    X(Beep, 1165)                                                                                                      \
    X(VoxGroup, 1171)                                                                                                  \
    X(VoxGainLevel, 1173)                                                                                              \
    X(VoxDelayTime, 1174)                                                                                              \
    X(VoxInhibitOnReceive, 1177)                                                                                       \
    X(Mode, 1178)                                                                                                      \
    X(English, 1181)                                                                                                   \
    X(Chinese, 1182)                                                                                                   \
    X(Scan, 1195)                                                                                                      \
    X(All, 1244)                                                                                                       \
    X(TestFrequency, 1245)                                                                                             \
    X(ReadDataFromRadio, 1246)                                                                                         \
    X(WriteDataToRadio, 1247)                                                                                          \
    X(CommunicationPort, 1248)                                                                                         \
    X(PortPrefix, 1249)                                                                                                \
    X(Rx, 1262)                                                                                                        \
    X(Tx, 1263)                                                                                                        \
    X(RfHighPower, 1268)                                                                                               \
    X(RfLowPower, 1269)                                                                                                \
    X(MaxDeviation, 1271)                                                                                              \
    X(IncorrectFileType, 1319)                                                                                         \
    X(FileModifiedSaveNow, 1320)                                                                                       \
    X(FrequencyOutOfRange, 1321)                                                                                       \
    X(AllDataWillBeCleared, 1322)                                                                                      \
    X(PasswordLabel, 1325)                                                                                             \
    X(Min, 1328)                                                                                                       \
    X(Max, 1329)                                                                                                       \
    X(CompletionPercentage, 1330)                                                                                      \
    X(CheckConnectionRetry, 1331)                                                                                      \
    X(ReadingCompleted, 1332)                                                                                          \
    X(WritingCompleted, 1333)                                                                                          \
    X(BatchChannelEdit, 1346)                                                                                          \
    X(Apply, 1347)                                                                                                     \
    X(CloseExit, 1348)                                                                                                 \
    X(Name, 1349)                                                                                                      \
    X(Area, 1351)                                                                                                      \
    X(Channel, 1352)                                                                                                   \
    X(From, 1353)                                                                                                      \
    X(To, 1354)                                                                                                        \
    X(Freq, 1355)                                                                                                      \
    X(Incept, 1356)                                                                                                    \
    X(Step, 1357)                                                                                                      \
    X(Ascending, 1358)                                                                                                 \
    X(Descending, 1359)                                                                                                \
    X(Default, 1360)                                                                                                   \
    X(OffsetFreq, 1361)                                                                                                \
    X(Plus, 1362)                                                                                                      \
    X(Minus, 1363)                                                                                                     \
    X(DecodeSignalling, 1364)                                                                                          \
    X(EncodeSignalling, 1365)                                                                                          \
    X(Interval, 1366)                                                                                                  \
    X(Random, 1367)                                                                                                    \
    X(ModelInformation, 1368)                                                                                          \
    X(Model, 1369)                                                                                                     \
    X(Frequency, 1370)                                                                                                 \
    X(OptionalFeatures, 1371)                                                                                          \
    X(Vox, 1382)                                                                                                       \
    X(Option, 1383)                                                                                                    \
    X(Compand, 1384)                                                                                                   \
    X(Scramble, 1385)                                                                                                  \
    X(TimeOutTimer, 1386)                                                                                              \
    X(Seconds, 1387)                                                                                                   \
    X(Minutes, 1388)                                                                                                   \
    X(AutoPowerOffHours, 1390)                                                                                         \
    X(ChannelDisplay, 1391)                                                                                            \
    X(TimeOperation, 1392)                                                                                             \
    X(CarrierOperation, 1393)                                                                                          \
    X(Hours, 1394)                                                                                                     \
    X(Alias, 1398)                                                                                                     \
    X(Mid, 1399)                                                                                                       \
    X(ChannelUp, 1400)                                                                                                 \
    X(ChannelDown, 1401)                                                                                               \
    X(ChannelDelete, 1402)                                                                                             \
    X(TestMode, 1403)                                                                                                  \
    X(TuningItems, 1404)                                                                                               \
    X(RfMidPower, 1405)                                                                                                \
    X(Deviation, 1406)                                                                                                 \
    X(Data, 1407)                                                                                                      \
    X(Run, 1408)                                                                                                       \
    X(FmRadio, 1450)                                                                                                   \
    X(FlashLight, 1456)                                                                                                \
    X(CurrentFrequency, 1468)                                                                                          \
    X(TxCtcss, 1469)                                                                                                   \
    X(RxCtcss, 1470)                                                                                                   \
    X(ShiftDirection, 1471)                                                                                            \
    X(BatteryVoltage, 1480)                                                                                            \
    X(PlusShift, 1485)                                                                                                 \
    X(MinusShift, 1486)                                                                                                \
    X(ChannelNumber, 1487)                                                                                             \
    X(WorkMode, 1499)                                                                                                  \
    X(PowerOnDisplay, 1500)                                                                                            \
    X(ChangeABFrequency, 1543)                                                                                         \
    X(PowerOnPassword, 1544)                                                                                           \
    X(DisplayInformation, 1545)                                                                                        \
    X(NonstandardTones, 1604)                                                                                          \
    X(NonstandardTonesInvalid, 1605)                                                                                   \
    X(ContinueQuestion, 1606)                                                                                          \
    X(CannotOpenPort, 1607)                                                                                            \
    X(Error, 1608)                                                                                                     \
    X(NoDevice, 1700)                                                                                                  \
    X(CannotBeOpened, 1701)                                                                                            \
    X(RadioIdentInvalid, 1750)                                                                                         \
    X(EditMenu, 1760)                                                                                                  \
    X(UndoMenuItem, 1761)                                                                                              \
    X(RedoMenuItem, 1762)                                                                                              \
    X(CutMenuItem, 1763)                                                                                               \
    X(CopyMenuItem, 1764)                                                                                              \
    X(PasteMenuItem, 1765)                                                                                             \
    X(DeleteMenuItem, 1766)                                                                                            \
    X(CellsNotPasted, 1767)                                                                                            \
    X(Show, 1768)                                                                                                      \
    X(PageOfPages, 1769)                                                                                               \
    X(ImportCsvMenuItem, 1770)                                                                                         \
    X(ExportCsvMenuItem, 1771)                                                                                         \
    X(CsvRowsNotTaken, 1772)                                                                                           \
    X(CsvNotAChannelList, 1773)                                                                                        \
    X(CsvLineReason, 1774)                                                                                             \
    X(CsvBadLocation, 1775)                                                                                            \
    X(CsvRepeatedLocation, 1776)                                                                                       \
    X(CsvValuePastLastColumn, 1777)                                                                                    \
    X(CsvOpenQuote, 1778)                                                                                              \
    X(CsvNotANumber, 1779)                                                                                             \
    X(CsvOutsideLimits, 1780)                                                                                          \
    X(CsvNotExact, 1781)                                                                                               \
    X(CsvNoTransmit, 1782)                                                                                             \
    X(CsvNotUnderstood, 1783)                                                                                          \
    X(CsvToneNotInList, 1784)                                                                                          \
    X(CsvCodeNotInList, 1785)                                                                                          \
    X(CsvDecodeOnly, 1786)                                                                                             \
    X(FileCannotBeRead, 1787)                                                                                          \
    X(CsvFileFilter, 1788)                                                                                             \
    X(VerifyAfterWriting, 1790)                                                                                        \
    X(VerifyingWrittenData, 1791)                                                                                      \
    X(BackupNotSaved, 1792)                                                                                            \
    X(BackupSavedBut, 1793)                                                                                            \
    X(TraceNotOpened, 1794)                                                                                            \
    X(VerifyFailed, 1795)                                                                                              \
    X(VerifyFailedOneByte, 1796)                                                                                       \
    X(TraceLocation, 1797)                                                                                             \
    X(RecentFilesMenu, 1820)                                                                                           \
    X(NoRecentFiles, 1821)                                                                                             \
    X(ClearRecentList, 1822)                                                                                           \
    X(RecentFileNotFound, 1823)                                                                                        \
    X(ApplyMemoryMapEdits, 1830)                                                                                       \
    X(NonstandardEmptiedInUse, 1850)                                                                                   \
    X(NonstandardSwitchedOffInUse, 1851)                                                                               \
    X(StoreNonstandardAnyway, 1852)                                                                                    \
    X(RefusedChannels, 1860)                                                                                           \
    X(RefusedChannel, 1861)                                                                                            \
    X(RadioBands, 1862)                                                                                                \
    X(MoreRefusedChannels, 1863)                                                                                       \
    X(StatusSaved, 1870)                                                                                               \
    X(StatusOpened, 1871)                                                                                              \
    X(StatusReadAndBackup, 1872)                                                                                       \
    X(StatusWritten, 1873)                                                                                             \
    X(StatusWrittenAndVerified, 1874)                                                                                  \
    X(StatusImported, 1875)                                                                                            \
    X(StatusExported, 1876)                                                                                            \
    X(ConnectionPortLine, 1877)                                                                                        \
    X(ConnectionDeviceLine, 1878)                                                                                      \
    X(ConnectionReasonLine, 1879)                                                                                      \
    X(ConnectionNoAnswer, 1880)                                                                                        \
    X(ConnectionMissing, 1881)                                                                                         \
    X(ConnectionPermissionDenied, 1882)                                                                                \
    X(ConnectionInUse, 1883)                                                                                           \
    X(ConnectionNotSerial, 1884)                                                                                       \
    X(ConnectionNotChecked, 1885)                                                                                      \
    X(ChannelNumberTip, 1886)                                                                                          \
    X(ReceiveFrequencyTip, 1887)                                                                                       \
    X(TransmitFrequencyTip, 1888)                                                                                      \
    X(DecodeTip, 1889)                                                                                                 \
    X(EncodeTip, 1890)                                                                                                 \
    X(PowerTip, 1891)                                                                                                  \
    X(BandwidthTip, 1892)                                                                                              \
    X(ScanAddTip, 1893)                                                                                                \
    X(BeatShiftTip, 1894)                                                                                              \
    X(BusyLockoutTip, 1895)                                                                                            \
    X(VoxTip, 1896)                                                                                                    \
    X(OptionTip, 1897)                                                                                                 \
    X(NameTip, 1898)                                                                                                   \
    X(LabelledReason, 1899)                                                                                            \
    X(ImportDocumentMenuItem, 1900)                                                                                    \
    X(ExportDocumentMenuItem, 1901)                                                                                    \
    X(DocumentValuesRefused, 1902)                                                                                     \
    X(DocumentFileFilter, 1903)                                                                                        \
    X(StatusDocumentImported, 1904)                                                                                    \
    X(StatusDocumentExported, 1905)                                                                                    \
    X(WriteToSeveralRadiosMenuItem, 1920)                                                                              \
    X(CompareWithRadioMenuItem, 1921)                                                                                  \
    X(WriteToSeveralRadios, 1922)                                                                                      \
    X(NumberOfRadios, 1923)                                                                                            \
    X(FleetLogFile, 1924)                                                                                              \
    X(StartButton, 1925)                                                                                               \
    X(StopButton, 1926)                                                                                                \
    X(FleetRadioColumn, 1927)                                                                                          \
    X(FleetResultColumn, 1928)                                                                                         \
    X(FleetTimeColumn, 1929)                                                                                           \
    X(FleetRetriesColumn, 1930)                                                                                        \
    X(FleetVerifyColumn, 1931)                                                                                         \
    X(WaitingForRadio, 1932)                                                                                           \
    X(WritingRadio, 1933)                                                                                              \
    X(FleetAllWritten, 1934)                                                                                           \
    X(FleetSomeNotWritten, 1935)                                                                                       \
    X(FleetWritten, 1936)                                                                                              \
    X(FleetFailed, 1937)                                                                                               \
    X(FleetVerifyFailed, 1938)                                                                                         \
    X(FleetCancelled, 1939)                                                                                            \
    X(FleetNoRadio, 1940)                                                                                              \
    X(FleetVerifyPassed, 1941)                                                                                         \
    X(FleetVerifyOff, 1942)                                                                                            \
    X(FleetVerifyNotRun, 1943)                                                                                         \
    X(FleetLogNotWritten, 1944)                                                                                        \
    X(CompareWithRadio, 1945)                                                                                          \
    X(RadioHoldsOpenData, 1946)                                                                                        \
    X(RadioDiffersFromOpenData, 1947)                                                                                  \
    X(StatusFleetDone, 1948)                                                                                           \
    X(DataWillBeClearedContinue, 10000)                                                                                \
    X(CsvReverseTone, 10100)                                                                                           \
    X(CsvNotFm, 10101)                                                                                                 \
    X(CsvSplitWithoutOffset, 10102)                                                                                    \
    X(ChannelOutsideBand, 10103)                                                                                       \
    X(ChannelTransmitsOutsideBand, 10104)                                                                              \
    X(CsvNameShortened, 10105)                                                                                         \
    X(ChannelsShareName, 10106)                                                                                        \
    X(ImportSummary, 10107)                                                                                            \
    X(StatusImportedWithNotes, 10108)                                                                                  \
    X(ImportWarningsFollow, 10109)                                                                                     \
    X(ChannelRangeInvalid, 10110)                                                                                      \
    X(ChannelRangeRunsPast, 10111)                                                                                     \
    X(ToneWithoutEntry, 10112)                                                                                         \
    X(ImportChannelsMenuItem, 10113)                                                                                   \
    X(ImportChannelsTitle, 10114)                                                                                      \
    X(DataFileHoldsChannels, 10115)                                                                                    \
    X(FromChannel, 10116)                                                                                              \
    X(ToChannel, 10117)                                                                                                \
    X(PlaceFromChannel, 10118)                                                                                         \
    X(PreviousRadioStillAnswers, 10120)                                                                                \
    X(MoreRowsRefused, 10121)                                                                                          \
    X(DocumentNotSectionMap, 10200)                                                                                    \
    X(DocumentNotFieldMap, 10201)                                                                                      \
    X(DocumentUnknownField, 10202)                                                                                     \
    X(DocumentFieldTwice, 10203)                                                                                       \
    X(DocumentNotSingleValue, 10204)                                                                                   \
    X(DocumentNotOneOf, 10205)                                                                                         \
    X(DocumentNotInToneList, 10206)                                                                                    \
    X(DocumentNotFrequency, 10207)                                                                                     \
    X(DocumentFrequencyOutside, 10208)                                                                                 \
    X(DocumentModelMissing, 10209)                                                                                     \
    X(DocumentCtcssEntryInvalid, 10210)                                                                                \
    X(DocumentDcsEntryInvalid, 10211)                                                                                  \
    X(DocumentMessageInvalid, 10212)                                                                                   \
    X(DocumentPasswordInvalid, 10213)                                                                                  \
    X(DocumentNotChannelList, 10214)                                                                                   \
    X(DocumentChannelListedTwice, 10215)                                                                               \
    X(DocumentValueMissing, 10216)                                                                                     \
    X(DocumentNotChannelNumber, 10217)                                                                                 \
    X(DocumentNonstandardUnusable, 10218)                                                                              \
    X(DocumentNameInvalid, 10219)                                                                                      \
    X(DocumentNotByteList, 10220)                                                                                      \
    X(DocumentNotHexBytes, 10221)                                                                                      \
    X(DocumentBytesOutside, 10222)                                                                                     \
    X(DocumentMaskLength, 10223)                                                                                       \
    X(DocumentChannelPlace, 10224)                                                                                     \
    X(DocumentTextPlace, 10225)                                                                                        \
    X(YamlNotValid, 10240)                                                                                             \
    X(YamlListNotClosed, 10241)                                                                                        \
    X(YamlMapNotClosed, 10242)                                                                                         \
    X(YamlClosesNothing, 10243)                                                                                        \
    X(YamlIndentBreaksList, 10244)                                                                                     \
    X(YamlIndentBreaksMap, 10245)                                                                                      \
    X(YamlListEntryMisplaced, 10246)                                                                                   \
    X(YamlColonMisplaced, 10247)                                                                                       \
    X(YamlKeyMisplaced, 10248)                                                                                         \
    X(YamlTabIndent, 10249)                                                                                            \
    X(YamlQuoteNotClosed, 10250)                                                                                       \
    X(YamlDocumentMarkInQuote, 10251)                                                                                  \
    X(YamlCharacterNotAllowed, 10252)                                                                                  \
    X(YamlUnknownEscape, 10253)                                                                                        \
    X(YamlEscapeNotHex, 10254)                                                                                         \
    X(YamlEscapeNotUnicode, 10255)                                                                                     \
    X(YamlValueStartNotAllowed, 10256)                                                                                 \
    X(YamlAliasUndefined, 10257)                                                                                       \
    X(YamlAliasWithoutName, 10258)                                                                                     \
    X(YamlAnchorWithoutName, 10259)                                                                                    \
    X(YamlTwoAnchors, 10260)                                                                                           \
    X(YamlTwoTags, 10261)                                                                                              \
    X(YamlBlockTextHeader, 10262)                                                                                      \
    X(YamlVersionNotRead, 10263)                                                                                       \
    X(DiffChannelField, 10300)                                                                                         \
    X(DiffChannelAdded, 10301)                                                                                         \
    X(DiffChannelRemoved, 10302)                                                                                       \
    X(DiffSetting, 10303)                                                                                              \
    X(DiffKey, 10304)                                                                                                  \
    X(DiffNonstandard, 10305)                                                                                          \
    X(DiffSecretChanged, 10306)                                                                                        \
    X(DiffEmptyValue, 10307)                                                                                           \
    X(DocumentTagged, 10130)                                                                                           \
    X(DocumentTooDeep, 10131)                                                                                          \
    X(DocumentTooManyValues, 10132)                                                                                    \
    X(DocumentFrequencyNotExact, 10133)                                                                                \
    X(MoreValuesRefused, 10134)                                                                                        \
    X(OutputIsDevice, 10400)                                                                                           \
    X(OutputIsFifo, 10401)                                                                                             \
    X(OutputIsSocket, 10402)                                                                                           \
    X(OutputIsInput, 10403)                                                                                            \
    X(OutputIsOtherOutput, 10404)                                                                                      \
    X(NotRegularFile, 10405)                                                                                           \
    X(TuneEnterFailed, 10410)                                                                                          \
    X(TuneReadFailed, 10411)                                                                                           \
    X(TuneSetFailed, 10412)                                                                                            \
    X(TuneLiveEndFailed, 10413)                                                                                        \
    X(TuneStoreFailed, 10414)                                                                                          \
    X(TuneNoReply, 10415)                                                                                              \
    X(TuneRefused, 10416)                                                                                              \
    X(TuneBadReply, 10417)                                                                                             \
    X(TuneStrayBytes, 10418)                                                                                           \
    X(TuneMayNotBeStored, 10419)                                                                                       \
    X(TuneValueNotSet, 10420)                                                                                          \
    X(CompareQuestion, 10500)                                                                                          \
    X(ExportDocumentTitle, 10501)                                                                                      \
    X(ExportCsvTitle, 10502)                                                                                           \
    X(PortNotOpened, 10503)                                                                                            \
    X(PortWithoutDevice, 10504)                                                                                        \
    X(BatchChangedChannels, 10505)                                                                                     \
    X(BatchChangedOneChannel, 10506)                                                                                   \
    X(BatchChangedNothing, 10507)                                                                                      \
    X(VerdictFolderClosed, 10510)                                                                                      \
    X(VerdictGroupAfterLogin, 10511)                                                                                   \
    X(VerdictNotInGroup, 10512)                                                                                        \
    X(VerdictInUseByProgram, 10513)                                                                                    \
    X(VerdictSystemError, 10514)                                                                                       \
    X(VerifyingRadio, 10520)                                                                                           \
    X(FleetOneNotWritten, 10521)                                                                                       \
    X(FleetReasonColumn, 10523)                                                                                        \
    X(FleetReasonNoAnswer, 10524)                                                                                      \
    X(FleetReasonBadReply, 10525)                                                                                      \
    X(FleetReasonDifferences, 10526)                                                                                   \
    X(FleetReasonOneDifference, 10527)                                                                                 \
    X(FleetReasonCancelled, 10528)                                                                                     \
    X(FleetReasonNoRadio, 10529)                                                                                       \
    X(FleetReasonPortLost, 10530)                                                                                      \
    X(FleetReasonStillThere, 10531)                                                                                    \
    X(FleetRadioFinished, 10532)                                                                                       \
    X(FleetResultsName, 10533)                                                                                         \
    X(FleetReasonVerifyCancelled, 10534)                                                                               \
    X(FleetReasonPortNotOpened, 10535)                                                                                 \
    X(MessageDetailsName, 10540)                                                                                       \
    X(ComparisonName, 10541)                                                                                           \
    X(QuestionKind, 10542)                                                                                             \
    X(WarningKind, 10543)                                                                                              \
    X(InformationKind, 10544)                                                                                          \
    X(ToolBarName, 10545)                                                                                              \
    X(GridCellName, 10546)                                                                                             \
    X(ClockName, 10547)                                                                                                \
    X(MemoryMapName, 10550)                                                                                            \
    X(ByteValueName, 10551)                                                                                            \
    X(AddressName, 10552)                                                                                              \
    X(DecimalValueName, 10553)                                                                                         \
    X(PreviewPageName, 10554)                                                                                          \
    X(PreviewPagesName, 10555)

namespace vx48 {

// The value of an enumerator is the base number itself, so no lookup lies between a name and its
// row in the table: TextId::FileMenu is 1001. As a scoped enumeration it does not turn into an int
// unasked, nor an int into it, which is what lets TextPiece and FieldCaption refuse a bare number.
// Zero must stay free, because TextPiece reads TextId{} as "no text" and a row numbered 0 would
// count as absent. A cast such as TextId(5) still compiles though no row has that number, so
// holding a TextId does not prove that a text exists.
enum class TextId : int {
// Turns the row X(Scan, 1195) into "Scan = 1195,". The number is written out for each enumerator,
// so rows can be moved, added or removed without changing the value of any other name. The comma
// after the last row is allowed in an enumeration. The name is put in as an ordinary macro
// argument and so is expanded first: a name that is also a macro where this header is read would
// be replaced here, though not in the string that #name makes of it.
#define VX48_TEXT_ENUMERATOR(name, number) name = number,
    // The compiler refuses a name that stands in two rows, but not a number that does: both names
    // would then have the same value and ask for the same text. Numbers also have to keep clear of
    // each other's Chinese entries, 1000 higher. As 10100 is in use, its Chinese entry is 11100,
    // so 11100 cannot serve as a new base, and neither can 9100, whose own Chinese entry would
    // fall on 10100. Gaps between numbers do no harm.
    VX48_TEXTS(VX48_TEXT_ENUMERATOR)
#undef VX48_TEXT_ENUMERATOR
};

// A named text with its name spelled out, for messages about the catalogue itself.
struct NamedText
{
    // The name by which the program asks for the text. It is no index into NamedTexts: the entries
    // stand in the order of the rows, and the numbers have gaps and do not rise throughout, as
    // DocumentTagged (10130) follows DiffEmptyValue (10307). Finding an entry by its id therefore
    // takes a walk through the array, and a binary search by number would miss entries.
    TextId id;
    // The enumerator's own spelling, "FileMenu" for TextId::FileMenu, and not the wording a user
    // sees. It is made from the row by #name, so renaming a row changes this string along with the
    // enumerator. It points to a string literal, which lives as long as the program and is not to
    // be freed or written to. It is plain ASCII, as the names in the list are, and does not depend
    // on the language.
    const char *name;
};

// The count of named texts: one enumerator per text, the last one counting them.
enum NamedTextPlace : std::size_t {
// Makes an enumerator without a value from each row, so the compiler numbers them from 0 by place:
// FileMenu gets 0, NewMenuItem 1, OpenMenuItem 2. The number of the row is a parameter only
// because VX48_TEXTS passes two, and it is not used. The enumeration is unscoped, so its names
// land directly in the namespace vx48. The prefix keeps short ones such as Error, None or Data
// from clashing with other names there.
#define VX48_TEXT_PLACE(name, number) NamedTextPlace##name,
    // The comma each row leaves behind lets NamedTextCount follow as one more enumerator. Its
    // value is then the number of rows: three rows would take 0, 1 and 2 and leave it 3. It has to
    // stay last, and no enumerator here may be given a value, or the count would be wrong. The
    // array NamedTexts takes its size from it and its entries from the same rows, so the two
    // agree. Too small a size would not compile, while too large a one would leave entries at the
    // end with a null name.
    VX48_TEXTS(VX48_TEXT_PLACE)
#undef VX48_TEXT_PLACE
        NamedTextCount
};

// Every named text, in catalogue order. The array has its type and size written out: deduced
// from hundreds of entries it would exceed some compilers' limits.
inline constexpr std::array<NamedText, NamedTextCount> NamedTexts{{
#define VX48_NAMED_TEXT(name, number) NamedText{TextId::name, #name},
    VX48_TEXTS(VX48_NAMED_TEXT)
#undef VX48_NAMED_TEXT
}};

// The base number of a text in the table.
constexpr int baseNumber(TextId id)
{
    // The cast is needed because a scoped enumeration does not convert by itself. The value is
    // passed on unchecked: TextId::Mode gives 1178, and TextId{} gives 0, which is no row's
    // number. That is why textNumbers asks hasText before it calls this. The result is the number
    // of the English entry whatever the language in use. Being constexpr, the function can also be
    // used where a constant is required, such as in a static_assert.
    return static_cast<int>(id);
}

} // namespace vx48
