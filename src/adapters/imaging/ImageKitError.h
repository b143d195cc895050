#pragma once
// The imaging kit's result codes: 1 is success, failures are negative. Codes -20, -30 to -64
// and -66 to -69 have no meaning of their own; a message for them is the generic one.
class ImageKitError {
public:
    static constexpr int kSuccess = 1;

    static constexpr int kNoMemory = -1;             // out of memory
    static constexpr int kNoBitmap = -2;             // no picture to work on
    static constexpr int kMemoryTooLow = -3;         // out of memory
    static constexpr int kFileSeek = -4;             // could not position in the file
    static constexpr int kFileWrite = -5;            // could not write the file
    static constexpr int kFileGone = -6;             // the file does not exist
    static constexpr int kFileRead = -7;             // could not read the file
    static constexpr int kInvalidFileName = -8;      // the file name is not valid
    static constexpr int kFileFormat = -9;           // the file's contents are not a valid picture
    static constexpr int kFileNotFound = -10;        // the file was not found
    static constexpr int kInvalidSize = -11;         // width or height not valid (or over the limits)
    static constexpr int kUnknownImageType = -12;    // not a picture format we recognise
    static constexpr int kInvalidParameter = -13;    // an argument is not valid
    static constexpr int kFileOpen = -14;            // the file could not be opened
    static constexpr int kUnknownCompression = -15;  // unknown compression inside the file
    static constexpr int kFormatNotSupported = -16;  // the format is recognised but not supported
    static constexpr int kNot256Colours = -17;       // the display only shows 256 colours
    static constexpr int kPrinter = -18;             // printer error
    static constexpr int kCrcCheck = -19;            // checksum mismatch
    static constexpr int kQFactor = -21;             // compression quality factor not valid
    static constexpr int kTargaNotInstalled = -22;   // the Targa support is not installed
    static constexpr int kOutputType = -23;          // output format not valid
    static constexpr int kInvalidX = -24;            // x not valid
    static constexpr int kInvalidY = -25;            // y not valid
    static constexpr int kVideoMode = -26;           // display mode not valid
    static constexpr int kBitsPerPixel = -27;        // bits per pixel not valid
    static constexpr int kWindowSize = -28;          // window size not valid
    static constexpr int kUserAbort = -29;           // the user pressed Escape
    static constexpr int kNoStamp = -65;             // the file has no stamp (thumbnail)
    static constexpr int kG3Data = -70;              // fax group 3 data not valid
    static constexpr int kG3EndOfLine = -71;         // fax group 3 data ends badly
    static constexpr int kG3EndOfData = -72;         // fax group 3 data ends badly
    static constexpr int kPrematureEndOfFile = -73;  // the file ends too early
    static constexpr int kPrematureEndOfData1 = -74; // the data ends too early
    static constexpr int kPrematureEndOfData2 = -75;
    static constexpr int kPrematureEndOfData3 = -76;
    static constexpr int kPrematureEndOfData4 = -77;
    static constexpr int kVersion = -78;             // version number mismatch or wrong
    static constexpr int kNoScanManager = -79;       // the scanner source manager was not found
    static constexpr int kUnknownReason = -80;       // failed for an unknown reason
    static constexpr int kScanLowMemory = -81;       // not enough memory to scan
    static constexpr int kNoScanDriver1 = -82;       // no scanner driver
    static constexpr int kNoScanDriver2 = -83;       // no scanner driver
    static constexpr int kScanSourceError = -84;     // the scanner source or its manager failed
    static constexpr int kScanUnknownCapability = -85; // the scanner does not know the setting
    static constexpr int kScanBadProtocol = -86;     // a request the scanner source does not know
    static constexpr int kScanBadValue = -87;        // a value out of the scanner's range
    static constexpr int kScanSequence = -88;        // scanner requests in the wrong order
    static constexpr int kScanBadSource = -89;       // a scanner source option not recognised
    static constexpr int kCancelled = -90;           // the operation was cancelled

    static constexpr int kLowest = -90;
};
