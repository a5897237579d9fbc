<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="kn_IN">
<context>
    <name>AlertPopup</name>
    <message>
        <source>Alert!</source>
        <translation>ಗಮನಿಸಿ!</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ಸರಿ</translation>
    </message>
</context>
<context>
    <name>DataDirLock</name>
    <message>
        <source>Vantel is already running on the data directory %1 (process %2).</source>
        <translation>Vantel ಈಗಾಗಲೇ ಡೇಟಾ ಫೋಲ್ಡರ್ %1 ನಲ್ಲಿ ಚಾಲನೆಯಲ್ಲಿದೆ (ಪ್ರಕ್ರಿಯೆ %2).</translation>
    </message>
    <message>
        <source>Vantel cannot use the data directory %2: a folder stands where its lock file %1 should be. Remove or rename that folder and start Vantel again.</source>
        <translation>Vantel ಡೇಟಾ ಫೋಲ್ಡರ್ %2 ಅನ್ನು ಬಳಸಲು ಸಾಧ್ಯವಿಲ್ಲ: ಅದರ ಲಾಕ್ ಫೈಲ್ %1 ಇರಬೇಕಾದ ಜಾಗದಲ್ಲಿ ಒಂದು ಫೋಲ್ಡರ್ ಇದೆ. ಆ ಫೋಲ್ಡರ್ ಅನ್ನು ತೆಗೆದುಹಾಕಿ ಅಥವಾ ಅದರ ಹೆಸರು ಬದಲಿಸಿ, ನಂತರ Vantel ಅನ್ನು ಮತ್ತೆ ಪ್ರಾರಂಭಿಸಿ.</translation>
    </message>
    <message>
        <source>Vantel cannot read its lock file %1, so it cannot tell whether another Vantel is using the data directory %2. If no Vantel is running, delete that file and start Vantel again.</source>
        <translation>Vantel ತನ್ನ ಲಾಕ್ ಫೈಲ್ %1 ಅನ್ನು ಓದಲು ಸಾಧ್ಯವಿಲ್ಲ, ಆದ್ದರಿಂದ ಬೇರೆ ಯಾವುದಾದರೂ Vantel ಡೇಟಾ ಫೋಲ್ಡರ್ %2 ಅನ್ನು ಬಳಸುತ್ತಿದೆಯೇ ಎಂದು ತಿಳಿಯಲು ಆಗುವುದಿಲ್ಲ. ಯಾವುದೇ Vantel ಚಾಲನೆಯಲ್ಲಿ ಇಲ್ಲದಿದ್ದರೆ, ಆ ಫೈಲ್ ಅನ್ನು ಅಳಿಸಿ ಮತ್ತು Vantel ಅನ್ನು ಮತ್ತೆ ಪ್ರಾರಂಭಿಸಿ.</translation>
    </message>
    <message>
        <source>Vantel cannot write its lock file %1: %2. Make the data directory writable or free some space on its disk, or give another one with --data-dir, and start Vantel again.</source>
        <translation>Vantel ತನ್ನ ಲಾಕ್ ಫೈಲ್ %1 ಅನ್ನು ಬರೆಯಲು ಸಾಧ್ಯವಿಲ್ಲ: %2. ಡೇಟಾ ಫೋಲ್ಡರ್‌ನಲ್ಲಿ ಬರೆಯಲು ಅನುಮತಿ ನೀಡಿ ಅಥವಾ ಅದರ ಡಿಸ್ಕ್‌ನಲ್ಲಿ ಸ್ವಲ್ಪ ಜಾಗ ಖಾಲಿ ಮಾಡಿ, ಅಥವಾ --data-dir ಮೂಲಕ ಬೇರೆ ಫೋಲ್ಡರ್ ನೀಡಿ, ನಂತರ Vantel ಅನ್ನು ಮತ್ತೆ ಪ್ರಾರಂಭಿಸಿ.</translation>
    </message>
</context>
<context>
    <name>DetailView</name>
    <message>
        <source>Offers</source>
        <translation>ಕೊಡುಗೆಗಳು</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>ಸಂಪರ್ಕ</translation>
    </message>
    <message>
        <source>Facilities</source>
        <translation>ಸೌಲಭ್ಯಗಳು</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>ವೆಬ್‌ಸೈಟ್</translation>
    </message>
    <message>
        <source>SMS</source>
        <translation>SMS</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>ಇಮೇಲ್</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>ಕರೆ ಮಾಡಿ</translation>
    </message>
    <message>
        <source>Parking</source>
        <translation>ಪಾರ್ಕಿಂಗ್</translation>
    </message>
    <message>
        <source>Ambulance</source>
        <translation>ಆಂಬ್ಯುಲೆನ್ಸ್</translation>
    </message>
    <message>
        <source>Outpatients</source>
        <translation>ಒಪಿಡಿ</translation>
    </message>
    <message>
        <source>Hospital Info</source>
        <translation>ಆಸ್ಪತ್ರೆಯ ಮಾಹಿತಿ</translation>
    </message>
    <message>
        <source>Your favourites could not be changed: Vantel&apos;s storage folder is full or write-protected. Your favourites are unchanged.</source>
        <translation>ನಿಮ್ಮ ಮೆಚ್ಚಿನವುಗಳನ್ನು ಬದಲಾಯಿಸಲು ಆಗಲಿಲ್ಲ: Vantel ನ ಸಂಗ್ರಹ ಫೋಲ್ಡರ್ ತುಂಬಿದೆ ಅಥವಾ ಅದರಲ್ಲಿ ಬರೆಯಲು ಅನುಮತಿ ಇಲ್ಲ. ನಿಮ್ಮ ಮೆಚ್ಚಿನವುಗಳು ಬದಲಾಗಿಲ್ಲ.</translation>
    </message>
</context>
<context>
    <name>EmailValidator</name>
    <message>
        <source>This field is required.</source>
        <translation>ಇದನ್ನು ತುಂಬುವುದು ಕಡ್ಡಾಯ.</translation>
    </message>
    <message>
        <source>An at sign (@) is missing in your e-mail address.</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸದಲ್ಲಿ @ ಚಿಹ್ನೆ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>Your e-mail address has more than one at sign (@).</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸದಲ್ಲಿ @ ಚಿಹ್ನೆ ಒಂದಕ್ಕಿಂತ ಹೆಚ್ಚು ಬಾರಿ ಇದೆ.</translation>
    </message>
    <message>
        <source>The name before the at sign (@) is missing.</source>
        <translation>@ ಚಿಹ್ನೆಯ ಮೊದಲಿನ ಹೆಸರು ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>Your e-mail address contains invalid characters.</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸದಲ್ಲಿ ಮಾನ್ಯವಲ್ಲದ ಅಕ್ಷರಗಳಿವೆ.</translation>
    </message>
    <message>
        <source>The name before the at sign (@) cannot begin or end with a dot or hold two dots in a row.</source>
        <translation>@ ಚಿಹ್ನೆಯ ಮೊದಲಿನ ಹೆಸರು ಚುಕ್ಕೆಯಿಂದ (.) ಆರಂಭವಾಗಬಾರದು ಅಥವಾ ಕೊನೆಗೊಳ್ಳಬಾರದು, ಮತ್ತು ಅದರಲ್ಲಿ ಸತತವಾಗಿ ಎರಡು ಚುಕ್ಕೆಗಳು ಇರಬಾರದು.</translation>
    </message>
    <message>
        <source>The domain after the at sign (@) is missing.</source>
        <translation>@ ಚಿಹ್ನೆಯ ನಂತರದ ಡೊಮೇನ್ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>The domain in your e-mail address is missing a dot (.).</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸದ ಡೊಮೇನ್‌ನಲ್ಲಿ ಚುಕ್ಕೆ (.) ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>The domain in your e-mail address is incorrectly formatted.</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸದ ಡೊಮೇನ್ ಸರಿಯಾಗಿ ಬರೆದಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>Your e-mail address is too long.</source>
        <translation>ನಿಮ್ಮ ಇಮೇಲ್ ವಿಳಾಸ ತುಂಬಾ ಉದ್ದವಾಗಿದೆ.</translation>
    </message>
</context>
<context>
    <name>FavView</name>
    <message>
        <source>Favourites</source>
        <translation>ಮೆಚ್ಚಿನವು</translation>
    </message>
    <message>
        <source>You have not added any favorites.To add a favorite hospital, select the star icon from the detail screen of a hospital.</source>
        <translation>ನೀವು ಇನ್ನೂ ಯಾವುದೇ ಮೆಚ್ಚಿನ ಆಸ್ಪತ್ರೆಯನ್ನು ಸೇರಿಸಿಲ್ಲ. ಒಂದು ಆಸ್ಪತ್ರೆಯನ್ನು ಮೆಚ್ಚಿನವುಗಳಿಗೆ ಸೇರಿಸಲು, ಆ ಆಸ್ಪತ್ರೆಯ ಮಾಹಿತಿ ಪರದೆಯಲ್ಲಿ ನಕ್ಷತ್ರದ ಗುರುತನ್ನು ಆಯ್ಕೆಮಾಡಿ.</translation>
    </message>
    <message>
        <source>Your favourites could not be read. Please try again.</source>
        <translation>ನಿಮ್ಮ ಮೆಚ್ಚಿನವುಗಳನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ. ದಯವಿಟ್ಟು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.</translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>There is no application for phone calls on this device.</source>
        <translation>ಈ ಸಾಧನದಲ್ಲಿ ಫೋನ್ ಕರೆಗಳಿಗೆ ಯಾವುದೇ ಆ್ಯಪ್ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>There is no application for messages on this device.</source>
        <translation>ಈ ಸಾಧನದಲ್ಲಿ ಸಂದೇಶಗಳಿಗೆ ಯಾವುದೇ ಆ್ಯಪ್ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>There is no application for e-mail on this device.</source>
        <translation>ಈ ಸಾಧನದಲ್ಲಿ ಇಮೇಲ್‌ಗೆ ಯಾವುದೇ ಆ್ಯಪ್ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>There is no application for the web on this device.</source>
        <translation>ಈ ಸಾಧನದಲ್ಲಿ ವೆಬ್‌ಗೆ ಯಾವುದೇ ಆ್ಯಪ್ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>There is no application on this device that opens this link.</source>
        <translation>ಈ ಲಿಂಕ್ ತೆರೆಯುವ ಯಾವುದೇ ಆ್ಯಪ್ ಈ ಸಾಧನದಲ್ಲಿ ಇಲ್ಲ.</translation>
    </message>
</context>
<context>
    <name>ListItem</name>
    <message>
        <source>Favourite</source>
        <translation>ಮೆಚ್ಚಿನದು</translation>
    </message>
    <message>
        <source>Not a favourite</source>
        <translation>ಮೆಚ್ಚಿನದಲ್ಲ</translation>
    </message>
    <message>
        <source>Remove this hospital from your favourites</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯನ್ನು ನಿಮ್ಮ ಮೆಚ್ಚಿನವುಗಳಿಂದ ತೆಗೆದುಹಾಕಿ</translation>
    </message>
    <message>
        <source>Add this hospital to your favourites</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯನ್ನು ನಿಮ್ಮ ಮೆಚ್ಚಿನವುಗಳಿಗೆ ಸೇರಿಸಿ</translation>
    </message>
    <message>
        <source>This hospital has an ambulance service</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯಲ್ಲಿ ಆಂಬ್ಯುಲೆನ್ಸ್ ಸೇವೆ ಇದೆ</translation>
    </message>
    <message>
        <source>This hospital has an outpatient department</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯಲ್ಲಿ ಹೊರರೋಗಿ ವಿಭಾಗ (ಒಪಿಡಿ) ಇದೆ</translation>
    </message>
    <message>
        <source>Send an SMS</source>
        <translation>SMS ಕಳುಹಿಸಿ</translation>
    </message>
    <message>
        <source>Write an SMS</source>
        <translation>SMS ಬರೆಯಿರಿ</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>ಕರೆ ಮಾಡಿ</translation>
    </message>
    <message>
        <source>Call the contact centre</source>
        <translation>ಸಂಪರ್ಕ ಕೇಂದ್ರಕ್ಕೆ ಕರೆ ಮಾಡಿ</translation>
    </message>
    <message>
        <source>Directions</source>
        <translation>ದಾರಿ</translation>
    </message>
    <message>
        <source>Show the way to this hospital</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಗೆ ದಾರಿ ತೋರಿಸಿ</translation>
    </message>
    <message>
        <source>Book an appointment</source>
        <translation>ಅಪಾಯಿಂಟ್‌ಮೆಂಟ್ ಬುಕ್ ಮಾಡಿ</translation>
    </message>
    <message>
        <source>Book an appointment at this hospital</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯಲ್ಲಿ ಅಪಾಯಿಂಟ್‌ಮೆಂಟ್ ಬುಕ್ ಮಾಡಿ</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>ವಿವರಗಳು</translation>
    </message>
    <message>
        <source>Open this hospital&apos;s details</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯ ವಿವರಗಳನ್ನು ತೆರೆಯಿರಿ</translation>
    </message>
</context>
<context>
    <name>ListView</name>
    <message>
        <source>Hospitals</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳು</translation>
    </message>
    <message>
        <source>Search hospitals by name</source>
        <translation>ಹೆಸರಿನಿಂದ ಆಸ್ಪತ್ರೆಗಳನ್ನು ಹುಡುಕಿ</translation>
    </message>
    <message>
        <source>Location access is off. Turn on location for Vantel in the device&apos;s settings; the hospitals near you appear as soon as a position arrives.</source>
        <translation>ಸ್ಥಳದ ಅನುಮತಿ ಆಫ್ ಆಗಿದೆ. ಸಾಧನದ ಸೆಟ್ಟಿಂಗ್‌ಗಳಲ್ಲಿ Vantel ಗಾಗಿ ಸ್ಥಳವನ್ನು ಆನ್ ಮಾಡಿ; ನಿಮ್ಮ ಸ್ಥಳ ತಿಳಿದ ತಕ್ಷಣ ನಿಮ್ಮ ಹತ್ತಿರದ ಆಸ್ಪತ್ರೆಗಳು ಇಲ್ಲಿ ಕಾಣಿಸುತ್ತವೆ.</translation>
    </message>
    <message>
        <source>No hospital lies within %L1 km. To look further, raise the search radius in the Settings tab.</source>
        <translation>%L1 ಕಿ.ಮೀ. ಒಳಗೆ ಯಾವುದೇ ಆಸ್ಪತ್ರೆ ಇಲ್ಲ. ಇನ್ನೂ ದೂರ ಹುಡುಕಲು, ಸೆಟ್ಟಿಂಗ್‌ಗಳು ಟ್ಯಾಬ್‌ನಲ್ಲಿ ಹುಡುಕಾಟದ ವ್ಯಾಪ್ತಿಯನ್ನು ಹೆಚ್ಚಿಸಿ.</translation>
    </message>
    <message>
        <source>The hospital directory holds no hospitals.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯಲ್ಲಿ ಯಾವುದೇ ಆಸ್ಪತ್ರೆ ಇಲ್ಲ.</translation>
    </message>
    <message>
        <source>Please enable the GPS in phone settings.</source>
        <translation>ದಯವಿಟ್ಟು ಫೋನ್ ಸೆಟ್ಟಿಂಗ್‌ಗಳಲ್ಲಿ GPS ಆನ್ ಮಾಡಿ.</translation>
    </message>
    <message>
        <source>Please enter the Profile Details in Settings Tab</source>
        <translation>ದಯವಿಟ್ಟು ಸೆಟ್ಟಿಂಗ್‌ಗಳು ಟ್ಯಾಬ್‌ನಲ್ಲಿ ನಿಮ್ಮ ಪ್ರೊಫೈಲ್ ವಿವರಗಳನ್ನು ನಮೂದಿಸಿ</translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Locate Hospital</source>
        <translation>ಆಸ್ಪತ್ರೆಯನ್ನು ಹುಡುಕಿ</translation>
    </message>
    <message>
        <source>Hospital:</source>
        <translation>ಆಸ್ಪತ್ರೆ:</translation>
    </message>
    <message>
        <source>Show this hospital on the map</source>
        <translation>ಈ ಆಸ್ಪತ್ರೆಯನ್ನು ನಕ್ಷೆಯಲ್ಲಿ ತೋರಿಸಿ</translation>
    </message>
    <message>
        <source>Show my location</source>
        <translation>ನನ್ನ ಸ್ಥಳವನ್ನು ತೋರಿಸಿ</translation>
    </message>
    <message>
        <source>Your Current Location</source>
        <translation>ನಿಮ್ಮ ಈಗಿನ ಸ್ಥಳ</translation>
    </message>
    <message>
        <source>Your Current Location: Bangalore</source>
        <translation>ನಿಮ್ಮ ಈಗಿನ ಸ್ಥಳ: ಬೆಂಗಳೂರು</translation>
    </message>
    <message>
        <source>The hospital could not be read from the directory. Please try again.</source>
        <translation>ಪಟ್ಟಿಯಿಂದ ಆಸ್ಪತ್ರೆಯ ಮಾಹಿತಿಯನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ. ದಯವಿಟ್ಟು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.</translation>
    </message>
</context>
<context>
    <name>OffersPane</name>
    <message>
        <source>No offers just now.</source>
        <translation>ಸದ್ಯಕ್ಕೆ ಯಾವುದೇ ಕೊಡುಗೆಗಳಿಲ್ಲ.</translation>
    </message>
</context>
<context>
    <name>PrefView</name>
    <message>
        <source>Settings</source>
        <translation>ಸೆಟ್ಟಿಂಗ್‌ಗಳು</translation>
    </message>
</context>
<context>
    <name>ProfileChecker</name>
    <message>
        <source>First Name: should be between 2 and 25 </source>
        <translation>ಮೊದಲ ಹೆಸರು: 2 ರಿಂದ 25 ಅಕ್ಷರಗಳ ನಡುವೆ ಇರಬೇಕು </translation>
    </message>
    <message>
        <source>First Name: contains invalid chars  </source>
        <translation>ಮೊದಲ ಹೆಸರು: ಮಾನ್ಯವಲ್ಲದ ಅಕ್ಷರಗಳಿವೆ  </translation>
    </message>
    <message>
        <source>Last Name: should be between 2 and 25 </source>
        <translation>ಕೊನೆಯ ಹೆಸರು: 2 ರಿಂದ 25 ಅಕ್ಷರಗಳ ನಡುವೆ ಇರಬೇಕು </translation>
    </message>
    <message>
        <source>Last Name: contains invalid chars  </source>
        <translation>ಕೊನೆಯ ಹೆಸರು: ಮಾನ್ಯವಲ್ಲದ ಅಕ್ಷರಗಳಿವೆ  </translation>
    </message>
    <message>
        <source>Email :</source>
        <translation>ಇಮೇಲ್ :</translation>
    </message>
    <message>
        <source>Mobile :Invalid Mobile Number </source>
        <translation>ಮೊಬೈಲ್ : ಮೊಬೈಲ್ ಸಂಖ್ಯೆ ಸರಿಯಾಗಿಲ್ಲ </translation>
    </message>
    <message>
        <source>Address: should have atleast 10 characters </source>
        <translation>ವಿಳಾಸ: ಕನಿಷ್ಠ 10 ಅಕ್ಷರಗಳಿರಬೇಕು </translation>
    </message>
    <message>
        <source>Address: contains invalid chars  </source>
        <translation>ವಿಳಾಸ: ಮಾನ್ಯವಲ್ಲದ ಅಕ್ಷರಗಳಿವೆ  </translation>
    </message>
    <message>
        <source>Search Radius :Your entry is invalid .It should be between 1 and 999 </source>
        <translation>ಹುಡುಕಾಟದ ವ್ಯಾಪ್ತಿ : ನಿಮ್ಮ ನಮೂದು ಸರಿಯಾಗಿಲ್ಲ. ಅದು 1 ರಿಂದ 999 ರ ನಡುವೆ ಇರಬೇಕು </translation>
    </message>
</context>
<context>
    <name>RefusalWindow</name>
    <message>
        <source>Vantel</source>
        <translation>Vantel</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ಸರಿ</translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>SearchView</source>
        <translation>ಹುಡುಕಾಟ</translation>
    </message>
    <message>
        <source>Search the whole directory</source>
        <translation>ಇಡೀ ಪಟ್ಟಿಯಲ್ಲಿ ಹುಡುಕಿ</translation>
    </message>
    <message>
        <source>Hospital name, or part of it</source>
        <translation>ಆಸ್ಪತ್ರೆಯ ಹೆಸರು, ಅಥವಾ ಅದರ ಭಾಗ</translation>
    </message>
    <message>
        <source>No match found</source>
        <translation>ಯಾವುದೇ ಆಸ್ಪತ್ರೆ ಸಿಗಲಿಲ್ಲ</translation>
    </message>
    <message>
        <source>The hospital directory could not be searched. Please try again.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯಲ್ಲಿ ಹುಡುಕಲು ಆಗಲಿಲ್ಲ. ದಯವಿಟ್ಟು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>The hospital directory file could not be read, so no hospitals can be listed.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯ ಫೈಲ್ ಅನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ, ಆದ್ದರಿಂದ ಯಾವುದೇ ಆಸ್ಪತ್ರೆಯನ್ನು ತೋರಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>The hospital directory file is not a regular file, so no hospitals can be listed.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯ ಫೈಲ್ ಸಾಮಾನ್ಯ ಫೈಲ್ ಅಲ್ಲ, ಆದ್ದರಿಂದ ಯಾವುದೇ ಆಸ್ಪತ್ರೆಯನ್ನು ತೋರಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>The hospital directory file is not a valid hospital directory, so no hospitals can be listed.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯ ಫೈಲ್ ಸರಿಯಾದ ಆಸ್ಪತ್ರೆ ಪಟ್ಟಿ ಅಲ್ಲ, ಆದ್ದರಿಂದ ಯಾವುದೇ ಆಸ್ಪತ್ರೆಯನ್ನು ತೋರಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>The hospital directory file lists the same hospital id twice, so no hospitals can be listed.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯ ಫೈಲ್‌ನಲ್ಲಿ ಒಂದೇ ಆಸ್ಪತ್ರೆಯ ಗುರುತು ಸಂಖ್ಯೆ (id) ಎರಡು ಬಾರಿ ಇದೆ, ಆದ್ದರಿಂದ ಯಾವುದೇ ಆಸ್ಪತ್ರೆಯನ್ನು ತೋರಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>Vantel cannot create its storage folder, so it cannot keep your favourites and profile.</source>
        <translation>Vantel ತನ್ನ ಸಂಗ್ರಹ ಫೋಲ್ಡರ್ ಅನ್ನು ರಚಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ, ಆದ್ದರಿಂದ ನಿಮ್ಮ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಅನ್ನು ಉಳಿಸಲು ಆಗುವುದಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>A file stands where Vantel&apos;s storage folder should be, so Vantel cannot keep your favourites and profile. Move that file away and start Vantel again.</source>
        <translation>Vantel ನ ಸಂಗ್ರಹ ಫೋಲ್ಡರ್ ಇರಬೇಕಾದ ಜಾಗದಲ್ಲಿ ಒಂದು ಫೈಲ್ ಇದೆ, ಆದ್ದರಿಂದ Vantel ನಿಮ್ಮ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಅನ್ನು ಉಳಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ. ಆ ಫೈಲ್ ಅನ್ನು ಅಲ್ಲಿಂದ ತೆಗೆದು, Vantel ಅನ್ನು ಮತ್ತೆ ಪ್ರಾರಂಭಿಸಿ.</translation>
    </message>
    <message>
        <source>Vantel cannot save into its storage folder: it is full or write-protected. Your favourites and profile are unchanged.</source>
        <translation>Vantel ತನ್ನ ಸಂಗ್ರಹ ಫೋಲ್ಡರ್‌ನಲ್ಲಿ ಉಳಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ: ಅದು ತುಂಬಿದೆ ಅಥವಾ ಅದರಲ್ಲಿ ಬರೆಯಲು ಅನುಮತಿ ಇಲ್ಲ. ನಿಮ್ಮ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಬದಲಾಗಿಲ್ಲ.</translation>
    </message>
    <message>
        <source>Your saved favourites and profile are in use by another program. Close it and start Vantel again.</source>
        <translation>ನೀವು ಉಳಿಸಿದ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಅನ್ನು ಬೇರೊಂದು ಪ್ರೋಗ್ರಾಂ ಬಳಸುತ್ತಿದೆ. ಅದನ್ನು ಮುಚ್ಚಿ, Vantel ಅನ್ನು ಮತ್ತೆ ಪ್ರಾರಂಭಿಸಿ.</translation>
    </message>
    <message>
        <source>The file holding your favourites and profile is damaged and could not be moved aside. Vantel has left it unchanged.</source>
        <translation>ನಿಮ್ಮ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಇರುವ ಫೈಲ್ ಹಾಳಾಗಿದೆ ಮತ್ತು ಅದನ್ನು ಪಕ್ಕಕ್ಕೆ ಸರಿಸಲು ಆಗಲಿಲ್ಲ. Vantel ಅದನ್ನು ಬದಲಾಯಿಸದೆ ಹಾಗೆಯೇ ಬಿಟ್ಟಿದೆ.</translation>
    </message>
    <message>
        <source>Your saved favourites and profile could not be read. Vantel has left the file unchanged.</source>
        <translation>ನೀವು ಉಳಿಸಿದ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಅನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ. Vantel ಫೈಲ್ ಅನ್ನು ಬದಲಾಯಿಸದೆ ಹಾಗೆಯೇ ಬಿಟ್ಟಿದೆ.</translation>
    </message>
    <message>
        <source>Your favourites and profile could not be read: the file holding them is damaged. The old file is kept as %1, and Vantel has started with a fresh one.</source>
        <translation>ನಿಮ್ಮ ಮೆಚ್ಚಿನವು ಮತ್ತು ಪ್ರೊಫೈಲ್ ಅನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ: ಅವುಗಳಿರುವ ಫೈಲ್ ಹಾಳಾಗಿದೆ. ಹಳೆಯ ಫೈಲ್ ಅನ್ನು %1 ಎಂಬ ಹೆಸರಿನಲ್ಲಿ ಇಡಲಾಗಿದೆ, ಮತ್ತು Vantel ಹೊಸ ಫೈಲ್‌ನೊಂದಿಗೆ ಪ್ರಾರಂಭವಾಗಿದೆ.</translation>
    </message>
    <message>
        <source>The hospital directory file is larger than %L1 MB, the most Vantel reads, so no hospitals can be listed.</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳ ಪಟ್ಟಿಯ ಫೈಲ್ %L1 MB ಗಿಂತ ದೊಡ್ಡದಾಗಿದೆ, ಇದು Vantel ಓದಬಲ್ಲ ಗರಿಷ್ಠ ಗಾತ್ರ, ಆದ್ದರಿಂದ ಯಾವುದೇ ಆಸ್ಪತ್ರೆಯನ್ನು ತೋರಿಸಲು ಸಾಧ್ಯವಿಲ್ಲ.</translation>
    </message>
</context>
<context>
    <name>TileMap</name>
    <message>
        <source>Map tiles are unavailable</source>
        <translation>ನಕ್ಷೆ ಸದ್ಯಕ್ಕೆ ಲಭ್ಯವಿಲ್ಲ</translation>
    </message>
</context>
<context>
    <name>UserProfileView</name>
    <message>
        <source>*First Name</source>
        <translation>*ಮೊದಲ ಹೆಸರು</translation>
    </message>
    <message>
        <source>*Last Name</source>
        <translation>*ಕೊನೆಯ ಹೆಸರು</translation>
    </message>
    <message>
        <source>*Email</source>
        <translation>*ಇಮೇಲ್</translation>
    </message>
    <message>
        <source>*Mobile</source>
        <translation>*ಮೊಬೈಲ್</translation>
    </message>
    <message>
        <source>*Address</source>
        <translation>*ವಿಳಾಸ</translation>
    </message>
    <message>
        <source>*Search Radius</source>
        <translation>*ಹುಡುಕಾಟದ ವ್ಯಾಪ್ತಿ</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>ಹೆಸರು</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>ಮಾಹಿತಿ</translation>
    </message>
    <message>
        <source>Shouldn&apos;t be empty </source>
        <translation>ಖಾಲಿ ಇರಬಾರದು </translation>
    </message>
    <message>
        <source>All the fields should be filled</source>
        <translation>ಎಲ್ಲಾ ವಿವರಗಳನ್ನು ತುಂಬಬೇಕು</translation>
    </message>
    <message>
        <source>Your data is successfully saved</source>
        <translation>ನಿಮ್ಮ ಮಾಹಿತಿಯನ್ನು ಯಶಸ್ವಿಯಾಗಿ ಉಳಿಸಲಾಗಿದೆ</translation>
    </message>
    <message>
        <source>Your profile could not be saved. The stored profile is unchanged; please try again.</source>
        <translation>ನಿಮ್ಮ ಪ್ರೊಫೈಲ್ ಅನ್ನು ಉಳಿಸಲು ಆಗಲಿಲ್ಲ. ಹಿಂದೆ ಉಳಿಸಿದ ಪ್ರೊಫೈಲ್ ಬದಲಾಗಿಲ್ಲ; ದಯವಿಟ್ಟು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.</translation>
    </message>
    <message>
        <source>The field could not be added to your profile. Please try again.</source>
        <translation>ಈ ವಿವರವನ್ನು ನಿಮ್ಮ ಪ್ರೊಫೈಲ್‌ಗೆ ಸೇರಿಸಲು ಆಗಲಿಲ್ಲ. ದಯವಿಟ್ಟು ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ.</translation>
    </message>
    <message>
        <source>Your profile could not be read. Please open Settings again later.</source>
        <translation>ನಿಮ್ಮ ಪ್ರೊಫೈಲ್ ಅನ್ನು ಓದಲು ಆಗಲಿಲ್ಲ. ದಯವಿಟ್ಟು ಸ್ವಲ್ಪ ಸಮಯದ ನಂತರ ಸೆಟ್ಟಿಂಗ್‌ಗಳನ್ನು ಮತ್ತೆ ತೆರೆಯಿರಿ.</translation>
    </message>
    <message>
        <source>Alert Message</source>
        <translation>ಸೂಚನೆ</translation>
    </message>
    <message>
        <source>Add more fields</source>
        <translation>ಇನ್ನಷ್ಟು ವಿವರಗಳನ್ನು ಸೇರಿಸಿ</translation>
    </message>
</context>
<context>
    <name>Vantel</name>
    <message>
        <source>Hospitals</source>
        <translation>ಆಸ್ಪತ್ರೆಗಳು</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>ನಕ್ಷೆ</translation>
    </message>
    <message>
        <source>Favourites</source>
        <translation>ಮೆಚ್ಚಿನವು</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>ಸೆಟ್ಟಿಂಗ್‌ಗಳು</translation>
    </message>
    <message>
        <source>Vantel</source>
        <translation>Vantel</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>ಹಿಂದೆ</translation>
    </message>
</context>
</TS>
