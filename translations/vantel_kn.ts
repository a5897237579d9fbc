<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="kn_IN">
<context>
    <name>AlertPopup</name>
    <message>
        <source>Alert!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DataDirLock</name>
    <message>
        <source>Vantel is already running on the data directory %1 (process %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel cannot use the data directory %2: a folder stands where its lock file %1 should be. Remove or rename that folder and start Vantel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel cannot read its lock file %1, so it cannot tell whether another Vantel is using the data directory %2. If no Vantel is running, delete that file and start Vantel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel cannot write its lock file %1: %2. Make the data directory writable or free some space on its disk, or give another one with --data-dir, and start Vantel again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetailView</name>
    <message>
        <source>Offers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Facilities</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ambulance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outpatients</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hospital Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your favourites could not be changed: Vantel&apos;s storage folder is full or write-protected. Your favourites are unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EmailValidator</name>
    <message>
        <source>This field is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An at sign (@) is missing in your e-mail address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your e-mail address has more than one at sign (@).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name before the at sign (@) is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your e-mail address contains invalid characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name before the at sign (@) cannot begin or end with a dot or hold two dots in a row.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The domain after the at sign (@) is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The domain in your e-mail address is missing a dot (.).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The domain in your e-mail address is incorrectly formatted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your e-mail address is too long.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FavView</name>
    <message>
        <source>Favourites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have not added any favorites.To add a favorite hospital, select the star icon from the detail screen of a hospital.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your favourites could not be read. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LinkOpener</name>
    <message>
        <source>There is no application for phone calls on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no application for messages on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no application for e-mail on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no application for the web on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no application on this device that opens this link.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListItem</name>
    <message>
        <source>Favourite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a favourite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove this hospital from your favourites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add this hospital to your favourites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This hospital has an ambulance service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This hospital has an outpatient department</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send an SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write an SMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call the contact centre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the way to this hospital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book an appointment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Book an appointment at this hospital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open this hospital&apos;s details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListView</name>
    <message>
        <source>Hospitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search hospitals by name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location access is off. Turn on location for Vantel in the device&apos;s settings; the hospitals near you appear as soon as a position arrives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No hospital lies within %L1 km. To look further, raise the search radius in the Settings tab.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory holds no hospitals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enable the GPS in phone settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the Profile Details in Settings Tab</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MapView</name>
    <message>
        <source>Locate Hospital</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hospital:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this hospital on the map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show my location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Current Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Current Location: Bangalore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital could not be read from the directory. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OffersPane</name>
    <message>
        <source>No offers just now.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrefView</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProfileChecker</name>
    <message>
        <source>First Name: should be between 2 and 25 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Name: contains invalid chars  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name: should be between 2 and 25 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name: contains invalid chars  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobile :Invalid Mobile Number </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address: should have atleast 10 characters </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address: contains invalid chars  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Radius :Your entry is invalid .It should be between 1 and 999 </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RefusalWindow</name>
    <message>
        <source>Vantel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>SearchView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search the whole directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hospital name, or part of it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No match found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory could not be searched. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>The hospital directory file could not be read, so no hospitals can be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory file is not a regular file, so no hospitals can be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory file is larger than %1 MB, the most Vantel reads, so no hospitals can be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory file is not a valid hospital directory, so no hospitals can be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The hospital directory file lists the same hospital id twice, so no hospitals can be listed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel cannot create its storage folder, so it cannot keep your favourites and profile.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A file stands where Vantel&apos;s storage folder should be, so Vantel cannot keep your favourites and profile. Move that file away and start Vantel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel cannot save into its storage folder: it is full or write-protected. Your favourites and profile are unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved favourites and profile are in use by another program. Close it and start Vantel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holding your favourites and profile is damaged and could not be moved aside. Vantel has left it unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your saved favourites and profile could not be read. Vantel has left the file unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your favourites and profile could not be read: the file holding them is damaged. The old file is kept as %1, and Vantel has started with a fresh one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TileMap</name>
    <message>
        <source>Map tiles are unavailable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserProfileView</name>
    <message>
        <source>*First Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Last Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Mobile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*Search Radius</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shouldn&apos;t be empty </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All the fields should be filled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your data is successfully saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your profile could not be saved. The stored profile is unchanged; please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The field could not be added to your profile. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your profile could not be read. Please open Settings again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alert Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add more fields</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vantel</name>
    <message>
        <source>Hospitals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Map</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Favourites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
