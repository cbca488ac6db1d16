"C:\Tools\Doc\Parchwise.exe" --db="A|B|C" --databasetypes="SQL" --dsn="a|provider=microsoft.ace.oledb.12.0" --DSN = "x|y" 
